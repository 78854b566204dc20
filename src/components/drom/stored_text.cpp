/*
 * Cuts values to their declared column widths and fetches single texts for callers that bind their
 * own parameters.
 */
#include "components/drom/stored_text.h"

#include "platform/core/text.h"

namespace velt1::drom::detail {

std::string fitColumn(const db::TableDef& table, std::string_view column, std::string_view value) {
  for (const db::ColumnDef& def : table.columns) {
    // A column that is not found, or has no positive width, leaves the value whole.
    if (def.sqlName == column && def.width > 0) return cutCodePoints(value, static_cast<std::size_t>(def.width));
  }
  return std::string(value);
}

std::optional<std::string> firstText(db::Connection& conn, std::string_view sql,
                                     std::span<const db::Value> params) {
  auto rows = conn.query(sql, params);
  if (!rows->next()) return std::nullopt;
  return rows->text(0);
}

}  // namespace velt1::drom::detail
