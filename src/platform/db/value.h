// A value bound to a statement or read from a row.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/db/dialect.h"

namespace velt1::db {

struct Null {};

// Dates and clock values keep their run-time meaning (see core/date_time.h);
// the engine layer converts them to the stored form of each engine.
struct DateValue {
  std::int32_t day = 0;
};

using Value = std::variant<Null, std::string, std::int64_t, double, DateValue>;

}  // namespace velt1::db
