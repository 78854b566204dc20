// The item price list of the request item form, exported as "VELT1:SLCARTRLP1"
// (without a list code): its price lines of the use "Articulo" in any letter
// case, restricted to the list code given (blank: every list), which FrmRLP
// inserts, changes and deletes.
#pragma once

#include <string_view>

namespace velt1::pricing {

void SlcARTRLP1(std::string_view listCode = {});

}  // namespace velt1::pricing
