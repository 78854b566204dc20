// The vehicle request browse "Transcipcion de Solicitudes de Salida",
// exported as "VELT1:BRWPAFVEC": the exit requests of the user's company and
// warehouse, and the items of the highlighted one with the load of its
// vehicle. Headers are kept through the header form, items through the
// vehicle item form (which may take over pending items of other requests);
// an item insert is refused once the load reached the vehicle's maximum,
// and a delivered request takes no change. Deleting a taken-over item gives
// its quantity back to the item it came from, in one transaction with the
// totals.
#pragma once

namespace velt1::requests {

void BrwPAFVec();

}  // namespace velt1::requests
