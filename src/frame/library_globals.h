// The library's own globals, named as the procedures name them: GLO:MENSAJE
// is GLO::MENSAJE.get() and .set(…). They are shared by every thread, except
// GLO:ARCHIVOTXT, which carries a report's text-file name from the report to
// the routines it calls and so is one instance per thread.
//
// Fixed-width texts hold blanks when empty; the others start empty.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/shared_value.h"
#include "platform/core/text.h"

namespace velt1::GLO {

inline thread_local PaddedText<80> ARCHIVOTXT;  // report text file
// The clipped name of the activity log as it is shown; kept whole, since a
// name cut short would open another file.
inline Shared<std::string> ARCHIVOLOG;
inline Shared<PaddedText<60>> MENSAJE;
inline Shared<PaddedText<50>> TERCERO;
// What the transaction browse hands its report: the header's number and
// its transaction type with the type's description.
inline Shared<Text<40>> CNSMVI;
inline Shared<Text<40>> DESTRA;
inline Shared<PaddedText<20>> TPTRAS;
inline Shared<PaddedText<20>> TPSLCPAF;
inline Shared<PaddedText<1>> SALTO;
// The balance rebuild's input: one item only (not 0) and that item; the
// rebuild window's progress value; the warehouse's cost type the stock
// functions read.
inline Shared<std::uint8_t> TPBALANCE;
inline Shared<Text<16>> ARTICULO;
inline Shared<std::int32_t> TREG;
inline Shared<Text<1>> TIPO_COSTO;

}  // namespace velt1::GLO
