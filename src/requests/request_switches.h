// The three request switches as every request browse sets them when it
// starts: from the system variables "PAFD:PRECIOREQ", "PAFD:DUPLICADO" and
// "PAFD:REPORTE" (numbers, default 0), each kept in one byte.
#pragma once

namespace velt1::requests {

void readRequestSwitches();

}  // namespace velt1::requests
