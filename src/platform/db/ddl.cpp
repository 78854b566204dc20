/*
 * Builds the SQL text that creates a table and its indexes from a TableDef, leaving type names and
 * the identity column to the dialect. Nothing is executed here: the caller receives the statements
 * and must run them in order.
 */
#include "platform/db/ddl.h"

#include <fmt/format.h>

namespace velt1::db {

std::string columnSql(const TableDef& table, int column, const Dialect& dialect) {
  const ColumnDef& def = table.columns[static_cast<std::size_t>(column)];
  // The dialect writes the whole identity column, so the type and default rules below do not apply
  // to it.
  if (column == table.identity) return dialect.identityColumn(def.sqlName);
  const std::string type = dialect.columnType(def.type, def.width);
  switch (def.type) {
    case ColumnType::Text:
      return fmt::format("{} {} NOT NULL DEFAULT ''", def.sqlName, type);
    case ColumnType::Date:
      // Left nullable and without a default, so a missing date is NULL, while other plain columns
      // fall back to empty text or 0.
      return fmt::format("{} {}", def.sqlName, type);
    case ColumnType::Int:
    case ColumnType::Real:
    case ColumnType::Time:
      break;
  }
  return fmt::format("{} {} NOT NULL DEFAULT 0", def.sqlName, type);
}

std::string createTableOnlySql(const TableDef& table, const Dialect& dialect, std::string_view name) {
  // A given name replaces only the table's name; createIndexSql still targets table.sqlName.
  std::string sql = fmt::format("CREATE TABLE {} (", name.empty() ? table.sqlName : name);
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += columnSql(table, static_cast<int>(i), dialect);
  }
  sql += ")";
  return sql;
}

std::string createIndexSql(const TableDef& table, const KeyDef& key) {
  std::string columns;
  for (std::string_view name : key.columns) {
    if (!columns.empty()) columns += ", ";
    const int index = table.columnIndex(name);
    // A key column the table does not list goes into the index as written.
    columns += index >= 0 ? table.columns[static_cast<std::size_t>(index)].sqlName : name;
  }
  return fmt::format("CREATE {}INDEX {} ON {} ({})", key.unique ? "UNIQUE " : "", key.name, table.sqlName,
                     columns);
}

std::vector<std::string> createTableSql(const TableDef& table, const Dialect& dialect) {
  // The table comes first because the index statements refer to it.
  std::vector<std::string> statements{createTableOnlySql(table, dialect)};
  for (const KeyDef& key : table.keys) statements.push_back(createIndexSql(table, key));
  return statements;
}

}  // namespace velt1::db
