// The dispatch of exit requests, exported as "VELT1:BRWPAFDES": the requests
// of the company not yet fully delivered, the items of the selected one with
// something left to deliver and its article's balances; from it the period
// of the dispatch is chosen, each item's quantity and delivering warehouse
// set, the request confirmed (and posted), its totals recomputed, and with
// Alt+F10 reconciled.
#pragma once

namespace velt1::dispatch {

void BrwPAFdes();

}  // namespace velt1::dispatch
