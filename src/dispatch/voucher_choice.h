// The three vouchers a posting can print, each through its test stand-in
// when one is set.
#pragma once

#include <cstdint>

#include "dispatch/FNMOVPAF.h"

namespace velt1::dispatch {

void printDispatchVoucher(QPAFD& items, std::uint8_t type);
void printReturnVoucher(QPAFD& items, std::uint8_t type);
// The half-page voucher of a dispatch, or its return variant, from rows in
// the request's units.
void printHalfPageVoucher(QPAFD& rows, std::uint8_t type);

}  // namespace velt1::dispatch
