// The return voucher and the half-page dispatch voucher.
#pragma once

#include <cstdint>
#include <optional>

#include "components/qb40/request_queues.h"

namespace velt1::dispatch {

// The voucher of a posted return, from the posting's rows; `type` is the
// posting type.
void RptPAFDevolucion(qb40::QPAFD& items, std::optional<std::uint8_t> type = std::nullopt);

// The half-page voucher of the request named by GLO:CNSPAF, with the total
// GLO:TOTAL.
void RptPAFMP();

}  // namespace velt1::dispatch
