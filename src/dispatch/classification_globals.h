// What a classification window hands to the classified report it runs and
// to the break routine that report calls, all on the window's thread: the
// criteria queue GLO:QCL, the composed condition and order GLO:FILTRADO and
// GLO:ORDEN, and the break texts of the row being printed. One instance per
// thread, so two classification windows, or a count report beside a dispatch
// report, never share a queue. (The process-wide GLO::FILTRADO of the data
// library is another procedure's flag and is not this condition.)
#pragma once

#include <string>

#include "dispatch/classification_criteria.h"
#include "platform/core/text.h"

namespace velt1::GLO::classified {

inline thread_local dispatch::CriteriaQueue QCL;
inline thread_local std::string FILTRADO;
inline thread_local std::string ORDEN;
inline thread_local std::string RPMTO;
inline thread_local std::string CAMRPMTO;
inline thread_local std::string DESCPMTO;
inline thread_local Text<20> STRING99;
// The row's break values kept apart: the report's groups break on it.
inline thread_local std::string RPMTOKEY;

}  // namespace velt1::GLO::classified
