// The pending items (state "2") of the other requests of one distributor,
// for a vehicle request to take one over: the requests with pending items,
// and the pending items of the highlighted one.
#pragma once

namespace velt1::requests {

void SlcPAFD();

}  // namespace velt1::requests
