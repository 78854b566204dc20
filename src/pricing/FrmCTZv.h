// The update form of one quotation header (CTZ), exported as
// "VELT1:FRMCTZV". The caller sets GlobalRequest and, to change, delete or
// view, leaves the header read in its buffer. A new header gets its key,
// company, warehouse, today's date and one person; its number comes from the
// series "CTZ" as it is saved. Deleting a header deletes its items with it.
#pragma once

namespace velt1::pricing {

void FrmCTZv();

}  // namespace velt1::pricing
