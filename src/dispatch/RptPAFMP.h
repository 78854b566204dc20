// The half-letter vouchers of one exit request: the dispatch voucher
// "Control de Despachos de Inventario" (requested and delivered quantities,
// price, rate, line total and the total of the dispatch) and its return
// variant "Control de Devoluciones de Inventario" (delivered and returned
// quantities, no prices). The request is the one named by GLO:CNSPAF, its
// header the PAF record the caller leaves current.
#pragma once

#include "components/qb40/request_queues.h"

namespace velt1::dispatch {

// Exported as VELT1:RPTPAFMP and VELT1:RPTPAFDEVMP: the items of the request
// that have a quantity to deliver (to return, for the return variant), read
// from PAFD; the dispatch total is GLO:TOTAL.
void RptPAFMP();
void RptPAFDEVMP();

// The vouchers of a posting, from the rows it moved, each as it stood before
// the posting, quantities in the request's units: the rows with a quantity
// to deliver (to return) print, and the dispatch total is the sum of the
// lines printed.
void RptPAFMP(const qb40::QPAFD& rows);
void RptPAFDEVMP(const qb40::QPAFD& rows);

}  // namespace velt1::dispatch
