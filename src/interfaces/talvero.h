// The selection lists of the common-procedures library TALVERO, called as
// the sibling libraries' lists are (see tova.h): the global request set,
// the table's key prepared in its buffer, the answer in GlobalResponse.
#pragma once

namespace velt1::vorta {
// Additional-data records (WAD) of the group prepared in WAD:GRUPO, opening
// on the code prepared in WAD:CODIGO.
void BRWWAD();
}  // namespace velt1::vorta
