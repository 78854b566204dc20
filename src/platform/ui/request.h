// What a caller asks of a procedure it opens, and what the procedure
// answers. The codes are the class library's bytes.
#pragma once

#include <cstdint>

namespace velt1::ui {

enum class Request : std::uint8_t { None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 6 };

enum class Response : std::uint8_t { None = 0, Completed = 1, Cancelled = 2 };

}  // namespace velt1::ui
