// The return voucher "Control de Devoluciones de Inventario" and its
// exported twin over the request's items.
#pragma once

#include <cstdint>
#include <optional>

#include "components/qb40/request_queues.h"

namespace velt1::dispatch {

// The items a posting has just moved, each row as it stood before the
// posting (quantities in warehouse units); `type` 1 is a dispatch, any
// other value or none a return. The queue is only read. Exported as
// VELT1:RPTPAFDEVOLUCION.
void RptPAFDevolucion(qb40::QPAFD& items, std::optional<std::uint8_t> type = std::nullopt);

// The items to deliver of the request named by GLO:CNSPAF, read from PAFD,
// with running totals and the preview's export. Exported as VELT1:RPTPAFDEV.
void RptPAFDEV();

}  // namespace velt1::dispatch
