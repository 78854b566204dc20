// The period balances of one item in the current warehouse, one row per
// classifier combination, with the stock at the end of the period; exported
// as "VELT1:EXISTART". The user enters or picks the item and the period in
// the window. Opened to select, a chosen row is left in the SAI buffer (the
// item row in the ART buffer) and the answer is completed.
#pragma once

namespace velt1::transactions {

void ExistART();

}  // namespace velt1::transactions
