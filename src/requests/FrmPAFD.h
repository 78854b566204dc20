// The update form of one item of a plain exit request (PAFD), exported as
// "VELT1:FRMPAFD". The caller sets GlobalRequest, leaves the request in the
// PAF buffer and, to change, delete or view, the item read in the PAFD
// buffer. The item takes its article from the item price list, its price
// from the article's price lines, and its classifiers from those the
// warehouse's dispatch transaction requires.
#pragma once

namespace velt1::requests {

void FrmPAFD();

}  // namespace velt1::requests
