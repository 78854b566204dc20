// What the SQLite benchmarks share: binding a row's values to a bare
// prepared statement, as the reference side of each figure does.
#pragma once

#include <sqlite3.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/value.h"

namespace velt1::bench {

// The statements number their parameters $1, $2, … in the order they stand,
// so value p goes to parameter p + 1 (looking each name up would cost more
// than the insert it measures).
inline void bindAll(sqlite3_stmt* stmt, const std::vector<velt1::db::Value>& values) {
  for (std::size_t p = 0; p < values.size(); ++p) {
    const int index = static_cast<int>(p) + 1;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            sqlite3_bind_int64(stmt, index, v);
          } else if constexpr (std::is_same_v<T, double>) {
            sqlite3_bind_double(stmt, index, v);
          } else if constexpr (std::is_same_v<T, velt1::db::DateValue>) {
            const auto ymd = velt1::splitDate(v.day);
            sqlite3_bind_int(stmt, index, ymd.year * 10000 + ymd.month * 100 + ymd.day);
          } else {
            sqlite3_bind_null(stmt, index);
          }
        },
        values[p]);
  }
}

}  // namespace velt1::bench
