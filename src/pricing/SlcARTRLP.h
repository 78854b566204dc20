// The item price list "VELT1:SLCARTRLP": price lines of the use "Articulo" in
// the fixed list of PAF:TIPOLISTA and PAF:LISTA, shown only.
#pragma once


namespace velt1::pricing {

void SlcARTRLP();

}  // namespace velt1::pricing
