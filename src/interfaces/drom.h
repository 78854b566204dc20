// What the procedures use of the business-function library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velt1::drom {

// The value as one complete SQL literal, written right after the column and
// the comparison. No input can break out of it; a value that cannot be
// written safely makes the statement it is placed in refused when sent.
std::string FNSQLFMT(std::string_view value);

// The number the database gave the row last inserted by this thread into
// the table ("MVM", "MVI", …).
std::int32_t O_TRAE_IDENT(std::string_view table, std::uint8_t first = 1, std::uint8_t second = 0);

}  // namespace velt1::drom
