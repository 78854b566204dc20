// The vehicle dispatch browse "Despacho de Solicitudes por Vehiculo",
// exported as "VELT1:BRWPAFDESVEHIC": the requests waiting for dispatch,
// the highlighted request's items with the stock their lines would draw
// on, and the balances of the highlighted item's article. The quantity
// form sets each item's quantity to deliver; "Confirma lo Entregado" hands
// the request to the posting window and closes.
#pragma once

namespace velt1::dispatch {

void BrwPAFdesVehic();

}  // namespace velt1::dispatch
