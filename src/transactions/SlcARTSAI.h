// The item selection list that shows, for the item highlighted, its period
// balances and its item price lines; exported as "VELT1:SLCARTSAI". Callers
// set GlobalRequest to select with GLO:CIAUSR and GLO:BODEGA holding the
// company and warehouse offered. A choice answers completed and leaves the
// item in the ART buffer, the price line last shown in RLP (its header in
// LIP) and the balance row last shown in SAI.
#pragma once

namespace velt1::transactions {

void SlcARTSAI();

}  // namespace velt1::transactions
