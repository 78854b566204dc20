// The balance rebuild, exported as "VELT1:RPTBALANCE": rebuilds the period
// balances (SAI) of company GLO:CIAUSR and warehouse GLO:BODEGA from period
// GLO:ANO/GLO:MES, for every item or (GLO:TPBALANCE not 0) for GLO:ARTICULO
// alone. The system variable "Velt1:RptBalance" chooses the mode: 1 (its
// default) rebuilds that one period, any other value that period and every
// later one. The whole run is one database transaction: a failure or a
// cancel leaves every balance as it was. Its report lists the items whose
// movements could not be read again.
#pragma once

namespace velt1::transactions {

void RptBalance();

}  // namespace velt1::transactions
