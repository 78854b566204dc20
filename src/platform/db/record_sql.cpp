/*
 * Composes the INSERT for a declared table and the values bound to it. Both functions walk the
 * columns in declared order and skip the identity under the same test, so they must be given the
 * same withIdentity for each value to meet its placeholder.
 */
#include "platform/db/record_sql.h"

#include <fmt/format.h>

namespace velt1::db {

std::string insertSql(const TableDef& table, bool withIdentity) {
  std::string columns;
  std::string placeholders;
  int n = 0;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (!withIdentity && static_cast<int>(i) == table.identity) continue;
    if (n > 0) {
      columns += ", ";
      placeholders += ", ";
    }
    columns += table.columns[i].sqlName;
    // Numbered by n, not i: with columns A, B, C and identity 0, B gets $1 and C gets $2.
    placeholders += fmt::format("${}", ++n);
  }
  std::string sql = fmt::format("INSERT INTO {} ({}) VALUES ({})", table.sqlName, columns, placeholders);
  if (table.identity >= 0) sql += fmt::format(" RETURNING {}", table.columns[table.identity].sqlName);
  return sql;
}

std::vector<Value> insertValues(const TableDef& table, const void* record, bool withIdentity) {
  std::vector<Value> values;
  values.reserve(table.columns.size());
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (!withIdentity && static_cast<int>(i) == table.identity) continue;
    const ColumnDef& column = table.columns[i];
    values.push_back(column.access.get(record, column.type));
  }
  return values;
}

}  // namespace velt1::db
