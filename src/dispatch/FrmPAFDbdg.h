// The warehouse that delivers one request item (PAFD:BODEGAENTREGA; blank:
// the request's own); exported as "VELT1:FRMPAFDBDG". The caller sets
// GlobalRequest (change or view) and leaves the request in the PAF buffer
// and the item read in the PAFD buffer. A typed warehouse must hold an item
// row of the article; the stock there is not tested.
#pragma once

namespace velt1::dispatch {

void FrmPAFDbdg();

}  // namespace velt1::dispatch
