// The data library's process-wide globals, named as the procedures name them:
// GLO:DRIVERPEGAR is GLO::DRIVERPEGAR.get() and .set(…). They are shared by
// every thread (see platform/core/shared_value.h).
#pragma once

#include <string>

#include "platform/core/shared_value.h"

namespace velt1::GLO {

// The server's text concatenation operator, used to join ANO and MES in
// period comparisons. Both engines answer "||"; the database layer sets it
// when the library's database is chosen.
inline Shared<std::string> DRIVERPEGAR{"||"};

}  // namespace velt1::GLO
