// The update form of one item of a vehicle request (PAFD), exported as
// "VELT1:FRMPAFDVEC". The caller sets GlobalRequest and leaves the request
// in the PAF buffer and, to change or view, the item read in the PAFD
// buffer; GLO:TONELAGE holds the request's load and, for a change,
// GLO:CANTANTERIOR the item's quantity before it. The article is either
// new, from the item-stock list, or taken over from a pending item of
// another request of the same distributor, whose quantity the stored item
// then reduces in the same transaction. OK refuses a quantity above the
// pending one and a load above the vehicle's maximum.
#pragma once

namespace velt1::requests {

void FrmPAFDVec();

}  // namespace velt1::requests
