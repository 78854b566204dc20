// What the SQLite benchmarks share: running bare SQL and binding a row's
// values to a bare prepared statement, as the reference side of each figure
// does, and a database of generated lines written the same bare way.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "components/qb40/tables.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/record_sql.h"
#include "platform/db/value.h"

namespace velt1::bench {

// Runs `sql` (one statement or several) on a bare handle; a failure is
// printed and answers false.
inline bool execSql(sqlite3* handle, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "%s\n", error);
  sqlite3_free(error);
  return false;
}

// The statements number their parameters $1, $2, … in the order they stand,
// so value p goes to parameter p + 1 (looking each name up would cost more
// than the insert it measures).
inline void bindAll(sqlite3_stmt* stmt, const std::vector<velt1::db::Value>& values,
                    sqlite3_destructor_type texts = SQLITE_TRANSIENT) {
  for (std::size_t p = 0; p < values.size(); ++p) {
    const int index = static_cast<int>(p) + 1;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()), texts);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            sqlite3_bind_int64(stmt, index, v);
          } else if constexpr (std::is_same_v<T, double>) {
            sqlite3_bind_double(stmt, index, v);
          } else if constexpr (std::is_same_v<T, velt1::db::DateValue>) {
            const auto ymd = velt1::splitDate(v.day);
            sqlite3_bind_int(stmt, index, ymd.year * 10000 + ymd.month * 100 + ymd.day);
          } else {
            sqlite3_bind_null(stmt, index);
          }
        },
        values[p]);
  }
}

// A database file holding `tables` as declared, and `count` lines of MVM
// that `fill(line, i)` makes, written by one bare prepared statement in one
// transaction; `alsoRun`, when given, runs in that transaction after them.
// The engine then gathers its statistics. Answers the file's name.
template <class Fill>
std::string writeLinesDatabase(const std::string& name, const std::vector<const velt1::db::TableDef*>& tables,
                               int count, Fill fill, const char* alsoRun = nullptr) {
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  velt1::db::setDatabaseUrl("sqlite:" + file);
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  velt1::db::upgradeSchema(*conn, tables);
  velt1::db::closeThreadConnection();

  const auto& table = velt1::qb40::tableOf<velt1::qb40::MVMRecord>();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, velt1::db::insertSql(table, false).c_str(), -1, &insert, nullptr);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  velt1::qb40::MVMRecord line;
  for (int i = 0; i < count; ++i) {
    fill(line, i);
    bindAll(insert, velt1::db::insertValues(table, &line, false));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  if (alsoRun != nullptr) sqlite3_exec(db, alsoRun, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return file;
}

}  // namespace velt1::bench
