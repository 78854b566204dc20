// The transaction browse, exported as "VELT1:BRWMVI": the headers (MVI) of
// one period of the current company and warehouse and the lines (MVM) of
// the selected header, with the period lookup and the physical-count lock,
// the header and line forms, the stock of a chosen line, searches by
// document or third party, the transaction report, and the balances
// recomputed after each line update.
#pragma once

namespace velt1::transactions {

void BrwMVI();

}  // namespace velt1::transactions
