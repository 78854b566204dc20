// The vehicle delivery quantity form "Cantidad a Entregar", exported as
// "VELT1:FRMPAFDDESVEHIC": the quantity to deliver of one request item, and
// for an article managed by lots the item's lot, tested against the balance
// still due, the stock of the line's combination, and the stock of the lots
// and the requested quantity. Opened by the vehicle dispatch browse with
// the request in the PAF buffer and the item read into the PAFD buffer.
#pragma once

namespace velt1::dispatch {

void FrmPAFDDesVehic();

}  // namespace velt1::dispatch
