// The C entry points of libvelt1 for its host. Exported names such as
// "VELT1:INIT" are not C identifiers, so the entries carry C names and
// velt1_find_export finds any of them by its exported name.
#pragma once

#define VELT1_EXPORT __attribute__((visibility("default")))

namespace velt1::ui {
class ErrorClass;
class INIClass;
}  // namespace velt1::ui

extern "C" {

// VELT1:INIT (error manager, settings manager), either may be null.
VELT1_EXPORT void velt1_init(velt1::ui::ErrorClass* errors, velt1::ui::INIClass* settings);
// VELT1:KILL.
VELT1_EXPORT void velt1_kill(void);

// Any exported entry by its exported name, compared without regard to case:
// "VELT1:INIT", "VELT1:KILL" and every exported procedure ("VELT1:BRWMVI").
// Null when there is none. As with dlsym, the caller converts the address
// to the entry's own type: velt1_init_entry for VELT1:INIT, void (*)(void)
// for the others.
typedef void (*velt1_entry)(void);
typedef void (*velt1_init_entry)(velt1::ui::ErrorClass*, velt1::ui::INIClass*);
VELT1_EXPORT velt1_entry velt1_find_export(const char* name);

}
