/*
 * Gives callers SQL literals, the last identity of a table and the dialect's concatenation
 * operator, which is kept in a global so that it outlives the connection.
 */
#include "components/qb40/globals.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/literal.h"
#include "platform/db/table_manager.h"

namespace velt1::drom {

std::string FNSQLFMT(std::string_view value) { return db::sqlLiteral(value); }

// The table name is clipped and put in upper case before the lookup; both byte arguments are
// ignored.
std::int32_t O_TRAE_IDENT(std::string_view table, std::uint8_t, std::uint8_t) {
  return static_cast<std::int32_t>(db::lastIdentity(upper(clip(table))));
}

std::string ODRIVERPEGAR() {
  db::DbError error;
  // Without a connection the operator last learned stays in force.
  if (db::Connection* conn = db::threadConnection(error)) {
    GLO::DRIVERPEGAR.set(std::string(conn->dialect().concatOperator()));
  }
  return GLO::DRIVERPEGAR.get();
}

}  // namespace velt1::drom
