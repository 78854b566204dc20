// Start and stop of DROM: they record what the library received.
#include "components/lifecycle.h"
#include "interfaces/siblings.h"

namespace velt1::drom {

void INIT(ui::ErrorClass* errors, ui::INIClass* settings) { components::recordStart("DROM", errors, settings); }

void KILL() { components::recordStop("DROM"); }

}  // namespace velt1::drom
