// The update form of one inventory transaction line (MVM) of the header the
// caller leaves in the MVI buffer, exported as "VELT1:FRMMVM". The caller
// sets GlobalRequest and, to change, delete or view, leaves the line in the
// MVM buffer. The quantity is typed in the line's commercial unit and stored
// in warehouse units; a completed form leaves the line as written in the
// MVM buffer.
#pragma once

namespace velt1::transactions {

void FrmMVM();

}  // namespace velt1::transactions
