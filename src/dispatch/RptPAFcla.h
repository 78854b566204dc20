// The classified dispatch report: the request items of the company and
// warehouse that the classification window's condition selects, in its
// order, tested by the query type, grouped on the break texts of each row
// with a running total in every group footer.
#pragma once

namespace velt1::dispatch {

void RptPAFcla();

}  // namespace velt1::dispatch
