// Start and stop of TALVERO: they record what the library received.
#include "components/lifecycle.h"
#include "interfaces/siblings.h"

namespace velt1::talvero {

void INIT(ui::ErrorClass* errors, ui::INIClass* settings) { components::recordStart("TALVERO", errors, settings); }

void KILL() { components::recordStop("TALVERO"); }

}  // namespace velt1::talvero
