// The return confirmation "Confirmar Devolución", exported as
// "VELT1:WINCONFPALDEV": opened by the returns browse with the request in
// the PAF buffer and an item to return in the PAFD buffer. It leaves the
// request in GLO:CNSPAF and the value of the goods to return in GLO:TOTAL;
// "Aceptar" posts the return dated as typed, unless a physical count is
// loaded for the date's period in a warehouse the return books in.
#pragma once

#include <string_view>

namespace velt1::dispatch {

// The browse's year and month; the posting period follows the return date.
void WinConfPALDEV(std::string_view year, std::string_view month);

}  // namespace velt1::dispatch
