// The globals the dispatch procedures hand from one window to the next. One
// instance for the process: the last writer wins.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/core/shared_value.h"
#include "platform/core/text.h"

namespace velt1::dispatch {

// 1 while the returns browse confirms returns, 0 in the dispatch browse.
inline std::atomic<std::uint8_t> ReturnMode{0};

}  // namespace velt1::dispatch

namespace velt1::GLO {

// The exit transaction the dispatch browse shows, read by the confirmation.
inline Shared<Text<2>> TRANS_F;
// The value of the quantities to deliver of every confirmation window
// opened since the library was loaded; the half-page voucher prints it.
inline Shared<double> TOTAL{0};

}  // namespace velt1::GLO
