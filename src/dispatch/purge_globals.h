// What the purge window hands to its confirmation: the purge mode and the
// range of request dates of the general purge. Each is call data of one
// window and the window it opens on its thread, so one instance per thread.
// (The request number travels in GLO:CNSPAF.)
#pragma once

#include "platform/core/date_time.h"
#include "platform/core/text.h"

namespace velt1::GLO {

inline thread_local Text<20> F_DEPURA;  // "General" or "Particular"
inline thread_local Date FECHA_I = 0;
inline thread_local Date FECHA_F = 0;

}  // namespace velt1::GLO
