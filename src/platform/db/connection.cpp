#include "platform/db/connection.h"

#include "platform/db/postgres_connection.h"
#include "platform/db/sqlite_connection.h"

namespace velt1::db {

std::unique_ptr<Connection> Connection::open(const std::string& url, DbError& error,
                                             const ConnectOptions& options) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (url.starts_with(kSqlite)) return openSqlite(url.substr(kSqlite.size()), error, options);
  return openPostgres(url, error, options);
}

}  // namespace velt1::db
