// What the table declarations of tables_*.cpp share: one helper that turns a
// record struct, its column list and its keys into the table's TableDef.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "components/qb40/tables.h"

namespace velt1::qb40::detail {

template <class Record>
void clearRecord(void* record) {
  *static_cast<Record*>(record) = Record{};
}

// identity: the program name of the column that the database numbers, empty
// for a table without one.
template <class Record>
db::TableDef declare(std::string_view prefix, std::vector<db::ColumnDef> columns,
                     std::string_view identity, std::vector<db::KeyDef> keys) {
  db::TableDef table{prefix, prefix, std::move(columns), -1, std::move(keys), sizeof(Record),
                     &clearRecord<Record>};
  if (!identity.empty()) table.identity = table.columnIndex(identity);
  return table;
}

}  // namespace velt1::qb40::detail

// tableOf<PREFIX##Record>(): the table PREFIX with its columns from
// VELT1_COLUMNS_PREFIX, its identity column ("" for none) and its keys.
#define VELT1_DECLARE_TABLE(PREFIX, IDENTITY, ...)                                      \
  template <>                                                                           \
  const db::TableDef& tableOf<PREFIX##Record>() {                                       \
    static const db::TableDef def = detail::declare<PREFIX##Record>(                    \
        #PREFIX, VELT1_TABLE_COLUMNS(PREFIX), IDENTITY, std::vector<db::KeyDef>__VA_ARGS__); \
    return def;                                                                         \
  }
