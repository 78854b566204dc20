// The globals the dispatch windows hand from one procedure to the next.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/core/shared_value.h"
#include "platform/core/text.h"

namespace velt1::dispatch {

// 1 while the returns browse confirms returns, 0 in the dispatch browse; one
// instance for the process, the last writer wins.
inline std::atomic<std::uint8_t> ReturnMode{0};

}  // namespace velt1::dispatch

namespace velt1::GLO {

// The exit transaction shown in a dispatch browse and read by the
// confirmation window it opens, on one window's thread.
inline thread_local Text<2> TRANS_F;
// The value of the quantities to deliver of the confirmation window opened
// last (each sets it anew); the half-page voucher prints it. One instance
// for the process.
inline Shared<double> TOTAL{0};

}  // namespace velt1::GLO
