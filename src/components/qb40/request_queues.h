// The queues of request rows: QPAFD holds whole PAFD rows (one item per
// entry, the same 44 fields), as the dispatch posting hands them to its
// vouchers.
#pragma once

#include "components/qb40/tables.h"
#include "platform/core/queue.h"

namespace velt1::qb40 {

using QPAFD = Queue<PAFDRecord>;

}  // namespace velt1::qb40
