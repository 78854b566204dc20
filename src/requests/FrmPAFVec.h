// The header form of a vehicle request (PAF): the requester, the deliverer,
// the vehicle picked from its additional-data records and the six values
// copied from it, numbered from the series "PAF" unless left pending.
#pragma once

namespace velt1::requests {

void FrmPAFVec();

}  // namespace velt1::requests
