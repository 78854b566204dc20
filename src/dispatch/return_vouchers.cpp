#include "dispatch/return_vouchers.h"

namespace velt1::dispatch {

void RptPAFDevolucion(qb40::QPAFD& /*items*/, std::optional<std::uint8_t> /*type*/) {}

void RptPAFMP() {}

}  // namespace velt1::dispatch
