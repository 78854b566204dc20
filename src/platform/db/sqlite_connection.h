// A connection to one SQLite file, in WAL mode, with case-sensitive LIKE and
// UPPER/LOWER that fold accented letters as PostgreSQL does, so both engines
// answer the same SQL text alike.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/sqlite_statements.h"

namespace velt1::db {

std::unique_ptr<Connection> openSqlite(const std::string& path, DbError& error, const ConnectOptions& options);

class SqliteRows;

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(sqlite3* db, const ConnectOptions& options);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  const Dialect& dialect() const override { return dialect_; }
  DbError execute(std::string_view sql, std::span<const Value> params = {},
                  std::int64_t* rowsAffected = nullptr) override;
  std::unique_ptr<Rows> query(std::string_view sql, std::span<const Value> params = {}) override;
  using Connection::read;
  std::vector<std::unique_ptr<Rows>> read(std::span<const Read> reads) override;
  DbError executeDeferred(std::string_view sql, std::span<const Value> params) override {
    return execute(sql, params);
  }
  DbError insertReturning(std::string_view sql, std::span<const Value> params, std::int64_t& identity) override;
  DbError begin(std::span<const std::string> tables, std::chrono::milliseconds timeout) override;
  DbError lockKeys(std::string_view table, std::span<const std::string> keys) override;
  DbError lockTables(std::span<const std::string> tables) override;
  DbError commit() override;
  DbError rollback() override;
  int transactionDepth() const override { return depth_; }
  std::uint64_t rowsFetched() const override { return rowsFetched_; }
  Traffic traffic() const override { return {0, statementsRun_}; }

  // For SqliteRows: steps a statement, counting the rows it gives.
  int step(sqlite3_stmt* statement);
  DbError failure();
  void release(SqliteRows* rows, SqliteStatement* statement);

 private:
  DbError run(std::string_view sql);
  // Reads still open outside a transaction hold a snapshot: they read their
  // remaining rows ahead and end, so a write can wait for the lock.
  void endOpenReads();
  void writing(const SqliteStatement* statement);
  // Waits for a busy file up to `timeout`, trying again at least every
  // millisecond: the engine's own wait sleeps up to 100 ms between tries and
  // can miss every short gap another connection leaves between transactions.
  void setBusyTimeout(std::chrono::milliseconds timeout);
  static int onBusy(void* connection, int tries);

  sqlite3* db_;
  ConnectOptions options_;
  Dialect dialect_{EngineKind::Sqlite};
  SqliteStatementCache statements_;
  std::chrono::milliseconds busyTimeout_{0};
  std::chrono::steady_clock::time_point busySince_{};
  int depth_ = 0;
  std::uint64_t rowsFetched_ = 0;
  std::uint64_t statementsRun_ = 0;
  // Rows still open: they give their statements back when the connection
  // closes first.
  std::vector<SqliteRows*> openRows_;
};

}  // namespace velt1::db
