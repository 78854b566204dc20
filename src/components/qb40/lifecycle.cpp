// Start and stop of QB40: they record what the library received.
#include "components/lifecycle.h"
#include "interfaces/siblings.h"

namespace velt1::qb40 {

void INIT(ui::ErrorClass* errors, ui::INIClass* settings) { components::recordStart("QB40", errors, settings); }

void KILL() { components::recordStop("QB40"); }

}  // namespace velt1::qb40
