// What the table declarations of tables_*.cpp share: one macro that turns a
// record struct, its column list and its keys into the table's TableDef.
#pragma once

#include <vector>

#include "components/qb40/tables.h"

// tableOf<PREFIX##Record>(): the table PREFIX with its columns from
// VELT1_COLUMNS_PREFIX, its identity column ("" for none) and its keys.
#define VELT1_DECLARE_TABLE(PREFIX, IDENTITY, ...)                                      \
  template <>                                                                           \
  const db::TableDef& tableOf<PREFIX##Record>() {                                       \
    static const db::TableDef def = db::declareTable<PREFIX##Record>(                    \
        #PREFIX, VELT1_TABLE_COLUMNS(PREFIX), IDENTITY, std::vector<db::KeyDef>__VA_ARGS__); \
    return def;                                                                         \
  }
