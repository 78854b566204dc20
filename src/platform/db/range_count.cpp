/*
 * Counts the rows a key-ordered walk would cover, or those a given SELECT returns, by running a
 * COUNT(*) on the calling thread's connection. The key version builds its WHERE clause from column
 * names and numbered placeholders, collecting the values in the same order. Both end in
 * readCount(), which returns the number or fills in the error and returns nothing.
 */
#include "platform/db/range_count.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/database.h"

namespace velt1::db {
namespace {

std::optional<std::uint64_t> readCount(Connection& conn, const std::string& sql, const std::vector<Value>& params,
                                       DbError& error) {
  auto rows = conn.read(sql, params);
  // COUNT(*) yields a row whenever it succeeds, so a missing row is treated as an error even if
  // the connection reported none.
  if (!rows->next()) {
    error = rows->error().ok() ? DbError{Status::Error, "Error de base de datos", "", "COUNT(*) sin fila"}
                               : rows->error();
    return std::nullopt;
  }
  const std::int64_t n = rows->integer(0);
  error = {};
  // A negative number would become huge once unsigned, so it is raised to 0 first.
  return static_cast<std::uint64_t>(std::max<std::int64_t>(n, 0));
}

}  // namespace

std::optional<std::uint64_t> countKeyRange(const TableDef& table, const void* record, const KeyDef& key,
                                           Direction direction, int fixedColumns, bool fromStart,
                                           DbError& error) {
  Connection* conn = threadConnection(error);
  if (conn == nullptr) return std::nullopt;
  const int keySize = static_cast<int>(key.columns.size());
  const int fixed = std::clamp(fixedColumns, 0, keySize);
  std::vector<Value> params;
  // Each call appends a value and returns its placeholder, so calls must follow the order of the
  // SQL text and happen once per use.
  const auto valueOf = [&](int i) {
    const ColumnDef& column = table.columns[static_cast<std::size_t>(table.columnIndex(key.columns[i]))];
    params.push_back(column.access.get(record, column.type));
    return fmt::format("${}", params.size());
  };
  const auto nameOf = [&](int i) {
    return std::string(table.columns[static_cast<std::size_t>(table.columnIndex(key.columns[i]))].sqlName);
  };

  std::string where;
  for (int i = 0; i < fixed; ++i) {
    if (!where.empty()) where += " AND ";
    where += nameOf(i) + " = " + valueOf(i);
  }
  // The walk's first page: a row-value comparison over the key's free
  // columns, inclusive, as the ordered read writes it.
  if (!fromStart && fixed < keySize) {
    // For key columns a, b, c with one fixed and a forward walk, the clause becomes a = $1 AND (b,
    // c) >= ($2, $3). A single free column is compared without parentheses.
    std::string names;
    std::string values;
    for (int i = fixed; i < keySize; ++i) {
      if (i > fixed) {
        names += ", ";
        values += ", ";
      }
      names += nameOf(i);
      values += valueOf(i);
    }
    const char* op = direction == Direction::Forward ? ">=" : "<=";
    if (!where.empty()) where += " AND ";
    where += keySize - fixed == 1 ? fmt::format("{} {} {}", names, op, values)
                                  : fmt::format("({}) {} ({})", names, op, values);
  }
  const std::string sql =
      fmt::format("SELECT COUNT(*) FROM {}{}{}", table.sqlName, where.empty() ? "" : " WHERE ", where);
  return readCount(*conn, sql, params, error);
}

std::optional<std::uint64_t> countStatementRows(std::string_view select, DbError& error) {
  Connection* conn = threadConnection(error);
  if (conn == nullptr) return std::nullopt;
  // The statement is embedded as a subquery with no parameters, so it must be complete in itself,
  // with no placeholders and no closing semicolon.
  return readCount(*conn, fmt::format("SELECT COUNT(*) FROM ({}) velt1_counted", select), {}, error);
}

}  // namespace velt1::db
