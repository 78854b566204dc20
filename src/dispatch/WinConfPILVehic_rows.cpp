/*
 * Builds SQL with numbered parameters from a table definition: an update by key and an insert of
 * several rows. The update's text and its values come from two functions that must walk the
 * columns in the same order, SET columns first and key columns after.
 */
#include "dispatch/WinConfPILVehic_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

#include "platform/db/record_sql.h"

namespace velt1::dispatch {
namespace {

// The identity column wins, then the first unique key listed; a table with neither is matched on
// all its columns.
std::vector<int> keyColumns(const db::TableDef& table) {
  if (table.identity >= 0) return {table.identity};
  for (const db::KeyDef& key : table.keys) {
    if (!key.unique) continue;
    std::vector<int> columns;
    for (std::string_view name : key.columns) columns.push_back(table.columnIndex(name));
    return columns;
  }
  std::vector<int> all;
  for (std::size_t i = 0; i < table.columns.size(); ++i) all.push_back(static_cast<int>(i));
  return all;
}

}  // namespace

std::string updateByKeySql(const db::TableDef& table) {
  std::string set;
  int parameter = 0;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (static_cast<int>(i) == table.identity) continue;
    if (!set.empty()) set += ", ";
    set += fmt::format("{} = ${}", table.columns[i].sqlName, ++parameter);
  }
  std::string where;
  // Numbering runs on from the SET list: with an identity and three other columns, SET takes $1 to
  // $3 and the key $4.
  for (int c : keyColumns(table)) {
    if (!where.empty()) where += " AND ";
    where += fmt::format("{} = ${}", table.columns[static_cast<std::size_t>(c)].sqlName, ++parameter);
  }
  return fmt::format("UPDATE {} SET {} WHERE {}", table.sqlName, set, where);
}

std::vector<db::Value> updateByKeyValues(const db::TableDef& table, const void* record) {
  std::vector<db::Value> values;
  values.reserve(table.columns.size() + 2);
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (static_cast<int>(i) == table.identity) continue;
    values.push_back(table.columns[i].access.get(record, table.columns[i].type));
  }
  // Key values come from the same record as the new ones, so the record's key must still be the
  // stored one.
  for (int c : keyColumns(table)) {
    const db::ColumnDef& column = table.columns[static_cast<std::size_t>(c)];
    values.push_back(column.access.get(record, column.type));
  }
  return values;
}

// Needs at least one row, as zero would leave VALUES without a tuple.
std::string insertRowsSql(const db::TableDef& table, std::size_t rows) {
  const std::string one = db::insertSql(table, false);
  const std::size_t valuesAt = one.find(" VALUES ");
  const auto perRow = static_cast<std::size_t>(std::count(one.begin() + static_cast<std::ptrdiff_t>(valuesAt),
                                                          one.end(), '$'));
  std::string sql = one.substr(0, valuesAt) + " VALUES ";
  for (std::size_t r = 0; r < rows; ++r) {
    sql += r == 0 ? "(" : ", (";
    // With three parameters per row, the second row (r = 1) gets $4, $5, $6.
    for (std::size_t i = 0; i < perRow; ++i) sql += fmt::format("{}${}", i == 0 ? "" : ", ", r * perRow + i + 1);
    sql += ")";
  }
  return sql;
}

}  // namespace velt1::dispatch
