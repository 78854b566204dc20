// The report of one transaction's lines, exported as "VELT1:RPTMVI": the
// lines (MVM) of header GLO:CNSMVI of company GLO:CIAUSR and warehouse
// GLO:BODEGA, with the item's description, the quantity, the unit value and
// the line value. GLO:TERCERO and GLO:DESTRA fill the page header.
#pragma once

namespace velt1::transactions {

void RptMVI();

}  // namespace velt1::transactions
