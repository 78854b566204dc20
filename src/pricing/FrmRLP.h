// The update form of one price line (RLP), exported as "VELT1:FRMRLP", under
// field-level security. The caller sets GlobalRequest and leaves the line
// (to change, delete or view) in its buffer, and the item it shows in the
// ART buffer: a new line is the price of that item, for the user's company
// and warehouse.
#pragma once

namespace velt1::pricing {

void FrmRLP();

}  // namespace velt1::pricing
