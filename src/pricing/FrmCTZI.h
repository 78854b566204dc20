// The update form of one quotation item (CTZI), exported as
// "VELT1:FRMCTZI". The caller sets GlobalRequest and leaves the quotation
// header in the CTZ buffer (and, to change, delete or view, the item read in
// its buffer). A new item is proposed the number after the quotation's
// greatest; its article comes from the item-stock list with the article's
// price; the line value is price times quantity, computed on "Aceptar".
#pragma once

namespace velt1::pricing {

void FrmCTZI();

}  // namespace velt1::pricing
