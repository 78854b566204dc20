// The printout of one sales quotation, exported as "VELT1:RPTCTZ": the
// client block, one line per item and the totals. The caller hands over
// the quotation key in GLO:CNSPAF and its totals in GLO:TOTALCTZ,
// GLO:TOTALCTZD and GLO:CUOTACTZ; the quotation is read in the user's
// company, in whatever warehouse it belongs to.
#pragma once

namespace velt1::pricing {

void RptCTZ();

}  // namespace velt1::pricing
