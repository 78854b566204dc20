#include "dispatch/RptPAF.h"

namespace velt1::dispatch {

void RptPAF(qb40::QPAFD& /*items*/, std::optional<std::uint8_t> /*type*/) {}

}  // namespace velt1::dispatch
