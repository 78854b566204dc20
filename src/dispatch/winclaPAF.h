// The classification window of the dispatch reports: the user gives the
// dispatch criteria priorities and ranges, picks the query type and the page
// break per group, and runs the classified report as often as wanted.
#pragma once

namespace velt1::dispatch {

void winclaPAF();

}  // namespace velt1::dispatch
