// The movement lines of the current company, warehouse and period, by item
// or by transaction type, each with the stock of its item for its
// classifiers and batch and, for the selected line, its descriptions and
// accounting voucher; exported as "VELT1:SLCMVM". Opening empties the working
// period, which the period lookup sets. Opened to select, a chosen line is
// left in the MVM buffer and the answer is completed.
#pragma once

namespace velt1::transactions {

void SlcMVM();

}  // namespace velt1::transactions
