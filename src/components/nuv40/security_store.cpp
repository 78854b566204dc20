/*
 * Runs the SQL of the security tables on the calling thread's own connection and keeps no state
 * itself. Callers usually cut their names with fitColumn, then read a row through connection and
 * firstRow, or write through run, which fetches the connection by itself.
 */
#include "components/nuv40/security_store.h"

#include "platform/core/text.h"
#include "platform/db/database.h"

namespace velt1::nuv40::detail {

db::Connection* connection() {
  db::DbError error;
  return db::threadConnection(error);
}

std::string fitColumn(const db::TableDef& table, std::string_view column, std::string_view value) {
  const std::string clipped = clip(value);
  for (const db::ColumnDef& def : table.columns) {
    // A column that is not in the table, or has no positive width, leaves the value clipped but
    // uncut.
    if (def.sqlName == column && def.width > 0) return cutCodePoints(clipped, static_cast<std::size_t>(def.width));
  }
  return clipped;
}

Lookup firstRow(db::Connection& conn, std::string_view sql, std::span<const db::Value> params,
                const std::function<void(const db::Rows&)>& read) {
  auto rows = conn.query(sql, params);
  if (rows->next()) {
    read(*rows);
    return Lookup::Found;
  }
  // No row and no error means Missing; the error has to be asked for, because next() answers false
  // in both cases.
  return rows->error().ok() ? Lookup::Missing : Lookup::Failed;
}

db::DbError run(std::string_view sql, std::span<const db::Value> params, std::int64_t* rowsAffected) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) {
    // Without a connection the result must never look like success, even if no error was reported.
    if (error.ok()) error.status = db::Status::Error;
    return error;
  }
  return conn->execute(sql, params, rowsAffected);
}

}  // namespace velt1::nuv40::detail
