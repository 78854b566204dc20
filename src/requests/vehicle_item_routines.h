// The statements that keep the items of vehicle requests and the requests'
// totals in step after an item is stored or deleted. Each sends its
// statements through WDUM; a failure answers false and leaves in `failure`
// the text of its stop message: the routine's text, the error text, a blank
// and the error code. The caller runs them inside one posting and shows the
// text once it has rolled back.
#pragma once

#include <string>
#include <string_view>

#include "interfaces/qb40.h"

namespace velt1::requests {

// Q_T_PEDIDA of request `cnspaf` := the sum of its items in states "1" and
// "3"; `routine` opens the failure text ("actu_pal, ", "Actu_Origen, ").
bool recomputeRequestedTotal(std::string_view cnspaf, std::string_view routine, std::string& failure);

// A request "1" (to dispatch) with items in state "2" becomes "4" (with
// pending items); no other state changes.
bool markPendingRequest(std::string_view cnspaf, std::string& failure);

// The quantity of a deleted taken-over item back to the pending item it
// came from (its origin columns), which is pending ("2") again; nothing is
// written when that item is gone.
bool giveBackTakenItem(const qb40::PAFDRecord& deleted, std::string& failure);

// The stop message of a routine that failed, shown once its posting ended.
void showRoutineFailure(const std::string& failure);

}  // namespace velt1::requests
