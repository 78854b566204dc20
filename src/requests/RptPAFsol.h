// The support report of one exit request: the request named by GLO:CNSPAF
// with its items that still have a quantity to deliver.
#pragma once

#include "components/qb40/request_queues.h"

namespace velt1::requests {

// The queue is not read: the items come from PAFD. Exported as
// VELT1:RPTPAFSOL without one.
void RptPAFsol(qb40::QPAFD& items);

}  // namespace velt1::requests
