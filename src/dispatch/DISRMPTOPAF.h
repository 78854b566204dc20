// The group-break texts of the classified dispatch report's current row
// (the PAF and PAFD buffers), from the criteria queue: GLO:CAMRPMTO,
// GLO:RPMTO, GLO:DESCPMTO and the key the report breaks on. Screenless.
#pragma once

namespace velt1::dispatch {

void DISRMPTOPAF();

}  // namespace velt1::dispatch
