// The delivery-control sheet of one debit line of an inventory transaction:
// the header GLO:CNSMVI, the line GLO:CNSMVM, its product, container mark,
// batch date and position, and the quantity in pallets, boxes and loose
// units; exported as "VELT1:RPTPAFCONENT". The sheet's date is that of the
// line in this thread's MVM buffer when the buffer holds that line.
#pragma once

namespace velt1::dispatch {

void RptPAFConEnt();

}  // namespace velt1::dispatch
