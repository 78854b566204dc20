// The update form of one inventory transaction header (MVI) of the period
// the transaction browse shows, exported as "VELT1:FRMMVI". The caller sets
// GlobalRequest and leaves the header (to change, delete or view) and its
// period (CAI) in their buffers; a new header is primed with the period's
// company, warehouse, year and month.
#pragma once

namespace velt1::transactions {

void FrmMVI();

}  // namespace velt1::transactions
