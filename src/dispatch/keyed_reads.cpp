/*
 * Splits a one-row keyed read in two, so that the statement can be sent apart from taking its row
 * into the table's buffer.
 */
#include "dispatch/keyed_reads.h"

#include "platform/db/dialect.h"

namespace velt1::dispatch {

KeyedRead keyedRead(db::TableManager& table, const db::Dialect& dialect, std::string_view keyName) {
  const db::TableDef& def = table.table();
  KeyedRead read;
  std::string where;
  // The key fields must already be set in the buffer. Each value is pushed before its placeholder
  // is written, so numbering starts at $1.
  for (std::string_view name : def.key(keyName)->columns) {
    const db::ColumnDef& column = def.columns[static_cast<std::size_t>(def.columnIndex(name))];
    read.params.push_back(column.access.get(table.record(), column.type));
    if (!where.empty()) where += " AND ";
    where += std::string(column.sqlName) + " = $" + std::to_string(read.params.size());
  }
  read.sql = "SELECT * FROM " + std::string(def.sqlName) + " WHERE " + where + " " + dialect.limit(1);
  return read;
}

Level takeKeyed(db::TableManager& table, db::Rows& rows) {
  // No row after a sound read is Notify; a database error is Fatal.
  if (!rows.next()) return rows.error().ok() ? Level::Notify : Level::Fatal;
  table.table().readRecord(table.record(), rows);
  table.rememberRecord();
  return Level::Benign;
}

}  // namespace velt1::dispatch
