// The item price list "VELT1:SLCARTRLPCOM": as SlcARTRLP, its price-line columns in another order.
#pragma once


namespace velt1::pricing {

void SlcARTRLPCom();

}  // namespace velt1::pricing
