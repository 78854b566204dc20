// The vehicle dispatch confirmation "Confirmar Salida", exported as
// "VELT1:WINCONFPILVEHIC": opened by the vehicle dispatch browse with the
// request in the PAF buffer, its first item to deliver in the PAFD buffer
// and the exit transaction in GLO:TRANS_F. "Aceptar" posts the request
// (WinConfPILVehic_posting.h), shows the refusals, prints the load sheet
// when the last item's warehouse asks for it, and closes.
#pragma once

namespace velt1::dispatch {

void WinConfPILVehic();

}  // namespace velt1::dispatch
