// The exit requests of the user's company by how far they were dispatched
// (the query type in GLO:TPSLCPAF), with the items of the highlighted one and
// searches by number, date and navigation number. Opened to select, it is the
// request lookup and leaves the chosen request in the PAF buffer.
#pragma once

namespace velt1::dispatch {

void SlcPAF();

}  // namespace velt1::dispatch
