// Start and stop of the four selection-list libraries. Their lists keep no
// state between calls yet, so start and stop only record what they received.
#include "components/lifecycle.h"
#include "interfaces/siblings.h"

namespace velt1 {

void tova0::INIT(ui::ErrorClass* errors, ui::INIClass* settings) {
  components::recordStart("TOVA0", errors, settings);
}
void tova0::KILL() { components::recordStop("TOVA0"); }

void tova1::INIT(ui::ErrorClass* errors, ui::INIClass* settings) {
  components::recordStart("TOVA1", errors, settings);
}
void tova1::KILL() { components::recordStop("TOVA1"); }

void tova2::INIT(ui::ErrorClass* errors, ui::INIClass* settings) {
  components::recordStart("TOVA2", errors, settings);
}
void tova2::KILL() { components::recordStop("TOVA2"); }

void tovac::INIT(ui::ErrorClass* errors, ui::INIClass* settings) {
  components::recordStart("TOVAC", errors, settings);
}
void tovac::KILL() { components::recordStop("TOVAC"); }

}  // namespace velt1
