// The dispatch query window: the user picks a query type and opens the
// request list of that type, as often as wanted.
#pragma once

namespace velt1::dispatch {

void WinSlcPaf();

}  // namespace velt1::dispatch
