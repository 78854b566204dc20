// The confirmation of one exit request's dispatch, exported as
// "VELT1:WINCONFPAFD": it shows the request and the item in the buffers,
// checks that the warehouse, the chosen exit transaction (GLO:TRANS_F) and
// the article exist, totals the value to deliver into GLO:TOTAL, and on
// "Aceptar" posts the request for the given period. A missing year or
// month ends the window at once.
#pragma once

#include <string_view>

namespace velt1::dispatch {

void WinConfPAFD(std::string_view year = {}, std::string_view month = {});

}  // namespace velt1::dispatch
