// The item price list "VELT1:SLCARTRLPV": as SlcARTRLP, and its price lines
// are inserted, changed and deleted through FrmRLP.
#pragma once


namespace velt1::pricing {

void SlcARTRLPV();

}  // namespace velt1::pricing
