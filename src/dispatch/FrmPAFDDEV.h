// The return quantity form "Cantidad a Devolver", exported as
// "VELT1:FRMPAFDDEV": the quantity to return of the item in the PAFD buffer
// (proposed as the whole delivered quantity, never above it) and its lot for
// a lot article; with the warehouse's replenishment switch on, an accepted
// quantity that leaves the article below its level is announced.
#pragma once

namespace velt1::dispatch {

void FrmPAFDDEV();

}  // namespace velt1::dispatch
