// The dispatch voucher: the items of one posting, from the posting's rows.
#pragma once

#include <cstdint>
#include <optional>

#include "components/qb40/request_queues.h"

namespace velt1::dispatch {

// `type` is the posting type: 2 prints the returned quantities.
void RptPAF(qb40::QPAFD& items, std::optional<std::uint8_t> type = std::nullopt);

}  // namespace velt1::dispatch
