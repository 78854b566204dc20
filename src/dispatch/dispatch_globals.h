// The globals the dispatch windows hand from one procedure to the next on
// one window's thread.
#pragma once

#include "platform/core/text.h"

namespace velt1::GLO {

// The exit transaction shown in a dispatch browse and read by the
// confirmation window it opens.
inline thread_local Text<2> TRANS_F;

}  // namespace velt1::GLO
