// Start and stop of the sibling libraries that this library calls into.
// Each start receives the host's error manager and settings manager exactly
// as the host passed them to VELT1:INIT (either may be null); each stop takes
// nothing. Neither answers anything.
#pragma once

namespace velt1::ui {
class ErrorClass;
class INIClass;
}  // namespace velt1::ui

namespace velt1::tova0 {
void INIT(ui::ErrorClass* errors, ui::INIClass* settings);
void KILL();
}  // namespace velt1::tova0

namespace velt1::tova1 {
void INIT(ui::ErrorClass* errors, ui::INIClass* settings);
void KILL();
}  // namespace velt1::tova1

namespace velt1::tova2 {
void INIT(ui::ErrorClass* errors, ui::INIClass* settings);
void KILL();
}  // namespace velt1::tova2

namespace velt1::tovac {
void INIT(ui::ErrorClass* errors, ui::INIClass* settings);
void KILL();
}  // namespace velt1::tovac

namespace velt1::talvero {
void INIT(ui::ErrorClass* errors, ui::INIClass* settings);
void KILL();
}  // namespace velt1::talvero

namespace velt1::drom {
void INIT(ui::ErrorClass* errors, ui::INIClass* settings);
void KILL();
}  // namespace velt1::drom

namespace velt1::qb40 {
void INIT(ui::ErrorClass* errors, ui::INIClass* settings);
void KILL();
}  // namespace velt1::qb40
