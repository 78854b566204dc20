// The bare PostgreSQL side of a benchmark: one libpq connection, plain and
// prepared statements, failures printed to standard error.
#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/qb40/tables.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/postgres_pipeline.h"
#include "platform/db/value.h"

namespace velt1::bench {

struct PgBare {
  PGconn* conn = nullptr;
  explicit PgBare(const std::string& conninfo) : conn(PQconnectdb(conninfo.c_str())) {}
  ~PgBare() { PQfinish(conn); }
  PgBare(const PgBare&) = delete;
  PgBare& operator=(const PgBare&) = delete;

  bool exec(const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
    PQclear(r);
    return ok;
  }
  bool prepare(const char* name, const std::string& sql) {
    PGresult* r = PQprepare(conn, name, sql.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
    PQclear(r);
    return ok;
  }
  // Runs a prepared statement; answers its first value (an identity read
  // back), 0 when it returns none.
  long long run(const char* name, const std::vector<db::Value>& values) {
    const db::PgParams params(values);
    PGresult* r = PQexecPrepared(conn, name, params.count(), params.values(), nullptr, nullptr, 0);
    long long first = 0;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) first = std::atoll(PQgetvalue(r, 0, 0));
    else if (PQresultStatus(r) != PGRES_COMMAND_OK) std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
    PQclear(r);
    return first;
  }
};

// The library's tables declared on the database at `conninfo` through the
// library's own connection, which is closed after; false without one.
inline bool createTables(const std::string& conninfo) {
  db::setDatabaseUrl(conninfo);
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) return false;
  db::upgradeSchema(*conn, qb40::allTables());
  db::closeThreadConnection();
  return true;
}

}  // namespace velt1::bench
