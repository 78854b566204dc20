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
inline Shared<Text<40>> CNSMVM;
inline Shared<Text<40>> DESTRA;
inline Shared<PaddedText<20>> TPTRAS;
inline Shared<PaddedText<20>> TPSLCPAF;
inline Shared<PaddedText<1>> SALTO;
// Criteria of the consumption query, kept from one use to the next: the item
// grouping, the end of the period range (shared with the transfer windows)
// and the item range.
inline Shared<Text<4>> AGRUPACION;
inline Shared<Text<4>> ANO_F;
inline Shared<Text<2>> MES_F;
inline Shared<Text<16>> ART_I;
inline Shared<Text<16>> ART_F;
// The balance rebuild's input: one item only (not 0) and that item; and the
// rebuild window's progress value.
inline Shared<std::uint8_t> TPBALANCE;
inline Shared<Text<16>> ARTICULO;
inline Shared<std::int32_t> TREG;

}  // namespace velt1::GLO
