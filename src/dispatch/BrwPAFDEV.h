// The returns browse "Despacho de Devoluciones", exported as
// "VELT1:BRWPAFDEV": the delivered requests of an inventory period (with
// searches and a query by example), the items of the highlighted one, the
// quantity to return item by item or all at once, and the confirmation,
// refused while a physical count is loaded for the period.
#pragma once

namespace velt1::dispatch {

void BrwPAFDEV();

}  // namespace velt1::dispatch
