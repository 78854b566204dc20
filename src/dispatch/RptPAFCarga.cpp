#include "dispatch/RptPAFCarga.h"

namespace velt1::dispatch {

void RptPAFCarga() {}

}  // namespace velt1::dispatch
