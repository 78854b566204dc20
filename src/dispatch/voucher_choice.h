// The three vouchers a posting can print, each through its test stand-in
// when one is set.
#pragma once

#include <cstdint>

#include "dispatch/FNMOVPAF.h"

namespace velt1::dispatch {

void printDispatchVoucher(QPAFD& items, std::uint8_t type);
void printReturnVoucher(QPAFD& items, std::uint8_t type);
void printHalfPageVoucher();

}  // namespace velt1::dispatch
