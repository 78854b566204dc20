/*
 * Runs one SQLite connection: opens and configures it, executes statements and nests transactions.
 * Calls borrow a statement from statements_, bind it, step it and release it, except that a query
 * leaves its statement with the rows, listed in openRows_ until release. depth_ counts the
 * transaction levels, the first a BEGIN IMMEDIATE and the deeper ones savepoints. Open reads are
 * read ahead before a first-level begin or a write outside a transaction, so that the write lock
 * can be waited for.
 */
#include "platform/db/sqlite_connection.h"

#include <algorithm>
#include <climits>
#include <thread>

#include "platform/core/text.h"
#include "platform/db/engine_support.h"
#include "platform/db/sqlite_checkpointer.h"
#include "platform/db/sqlite_rows.h"

namespace velt1::db {
namespace {

// UPPER and LOWER of the run-time, so accented letters fold as on PostgreSQL
// (SQLite's own fold only ASCII).
template <std::string (*Fold)(std::string_view)>
void foldCase(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  // The text is asked for before its size, since sqlite3_value_text may convert the value and the
  // size must be that of the converted bytes.
  const auto* data = sqlite3_value_text(args[0]);
  const int size = sqlite3_value_bytes(args[0]);
  const std::string folded =
      Fold(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)));
  // The destructor value -1 is SQLITE_TRANSIENT: SQLite copies the text during the call, as folded
  // is gone once this function returns.
  sqlite3_result_text64(context, folded.data(), folded.size(),
                        reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1)), SQLITE_UTF8);
}

int registerFunctions(sqlite3* db) {
  // Without SQLITE_DETERMINISTIC an index on UPPER or LOWER of a column would be refused.
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  int rc = sqlite3_create_function_v2(db, "UPPER", 1, kFlags, nullptr, foldCase<velt1::upper>, nullptr,
                                      nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(db, "LOWER", 1, kFlags, nullptr, foldCase<velt1::lower>, nullptr,
                                    nullptr, nullptr);
  }
  return rc;
}

int milliseconds(std::chrono::milliseconds timeout) {
  // SQLite takes an int: a negative timeout becomes 0, no wait, and one above INT_MAX is cut to it
  // instead of wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(timeout.count(), 0, INT_MAX));
}

}  // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path, DbError& error, const ConnectOptions& options) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_extended_result_codes(db, 1);
  if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, milliseconds(options.busyTimeout));
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = registerFunctions(db);
  if (rc != SQLITE_OK) {
    // The error is read before the close, which ends the handle holding it. A failed open can
    // leave a handle too, so it is closed on this path as well.
    error = sqliteError(db);
    error.text = detail::kOpenText;
    sqlite3_close(db);
    return nullptr;
  }
  error = {};
  return std::make_unique<SqliteConnection>(db, options);
}

SqliteConnection::SqliteConnection(sqlite3* db, const ConnectOptions& options)
    : db_(db), options_(options), statements_(db) {
  setBusyTimeout(options.busyTimeout);
  SqliteCheckpoints::attach(db_);
}

// Rows and statements go before the handle: sqlite3_close answers SQLITE_BUSY and keeps the
// connection open while a statement remains.
SqliteConnection::~SqliteConnection() {
  while (!openRows_.empty()) openRows_.back()->detach();
  statements_.clear();
  SqliteCheckpoints::detach(db_);
  sqlite3_close(db_);
}

int SqliteConnection::step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) ++rowsFetched_;
  return rc;
}

// The error is taken first, before another call can replace it. Autocommit being on again while
// depth_ is above 0 shows that the engine has ended the transaction.
DbError SqliteConnection::failure() {
  DbError error = sqliteError(db_);
  // A few errors (a full disk, an I/O error) roll the whole transaction back;
  // the levels are gone then, so a later commit is refused.
  if (depth_ > 0 && sqlite3_get_autocommit(db_) != 0) depth_ = 0;
  return error;
}

void SqliteConnection::release(SqliteRows* rows, SqliteStatement* statement) {
  std::erase(openRows_, rows);
  statements_.release(statement);
}

DbError SqliteConnection::execute(std::string_view sql, std::span<const Value> params, std::int64_t* rowsAffected) {
  if (rowsAffected != nullptr) *rowsAffected = 0;
  DbError error;
  SqliteStatement* statement = statements_.acquire(sql, error);
  if (statement == nullptr) return error;
  ++statementsRun_;
  // Each stage runs only while error is ok, and every outcome falls through to the release, so a
  // statement whose binding failed is given back too.
  error = detail::checkSendable({}, params);
  if (error.ok()) error = bindSqlite(db_, *statement, params, false);
  if (error.ok()) writing(statement);
  if (error.ok()) {
    // sqlite3_changes64 keeps the count of the last row change: a CREATE TABLE after an UPDATE of
    // 5 rows would still show 5. The total tells whether this statement changed anything.
    const std::int64_t before = sqlite3_total_changes64(db_);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = step(statement->handle);
    if (rc != SQLITE_DONE) {
      error = failure();
    } else if (rowsAffected != nullptr && sqlite3_total_changes64(db_) != before) {
      *rowsAffected = sqlite3_changes64(db_);
    }
  }
  statements_.release(statement);
  return error;
}

// A failure comes back as rows holding the error, not as a null pointer. Nothing is stepped here,
// so errors in running the statement show only when the rows are read.
std::unique_ptr<Rows> SqliteConnection::query(std::string_view sql, std::span<const Value> params) {
  DbError error;
  SqliteStatement* statement = statements_.acquire(sql, error);
  if (statement == nullptr) return std::make_unique<SqliteRows>(std::move(error));
  ++statementsRun_;
  error = detail::checkSendable({}, params);
  // The rows keep the values, which the statement reads in place as it steps.
  std::vector<Value> bound(params.begin(), params.end());
  if (error.ok()) error = bindSqlite(db_, *statement, bound, false);
  if (!error.ok()) {
    statements_.release(statement);
    return std::make_unique<SqliteRows>(std::move(error));
  }
  // Moved, not copied: the values keep their addresses, which the statement was bound to.
  auto rows = std::make_unique<SqliteRows>(this, statement, std::move(bound));
  // A plain pointer, the caller owning the rows: release must take it out before they are
  // destroyed.
  openRows_.push_back(rows.get());
  return rows;
}

std::vector<std::unique_ptr<Rows>> SqliteConnection::read(std::span<const Read> reads) {
  // The file is local: each read is an ordinary query, its statement kept.
  std::vector<std::unique_ptr<Rows>> rows;
  rows.reserve(reads.size());
  // Results keep the order of the reads; one that fails holds its own error and the others still
  // run.
  for (const Read& one : reads) rows.push_back(query(one.sql, one.params));
  return rows;
}

DbError SqliteConnection::insertReturning(std::string_view sql, std::span<const Value> params,
                                          std::int64_t& identity) {
  identity = 0;
  DbError error;
  SqliteStatement* statement = statements_.acquire(sql, error);
  if (statement == nullptr) return error;
  ++statementsRun_;
  error = detail::checkSendable({}, params);
  if (error.ok()) error = bindSqlite(db_, *statement, params, false);
  if (error.ok()) writing(statement);
  if (error.ok()) {
    int rc = step(statement->handle);
    if (rc == SQLITE_ROW) identity = sqlite3_column_int64(statement->handle, 0);
    // Kept apart because the loop overwrites rc while it steps the statement to its end.
    const bool returned = rc == SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = step(statement->handle);
    if (rc != SQLITE_DONE) {
      error = failure();
    } else if (!returned) {
      // The insert has run by now; the error tells only that it gave no number.
      error = detail::usageError("la inserción no devolvió el número de la fila");
    }
  }
  statements_.release(statement);
  return error;
}

DbError SqliteConnection::run(std::string_view sql) { return execute(sql); }

void SqliteConnection::writing(const SqliteStatement* statement) {
  // A write outside a transaction with a read open would be an upgrade too.
  if (depth_ == 0 && !openRows_.empty() && sqlite3_stmt_readonly(statement->handle) == 0) endOpenReads();
}

void SqliteConnection::setBusyTimeout(std::chrono::milliseconds timeout) {
  // The clamped value is kept for onBusy. SQLite holds one busy handler per connection, so this
  // one replaces the timeout set while opening.
  busyTimeout_ = std::chrono::milliseconds(milliseconds(timeout));
  sqlite3_busy_handler(db_, &SqliteConnection::onBusy, this);
}

// Returning 0 gives up and the statement fails as busy; 1 makes SQLite try again. tries is 0 at
// the start of each wait, which restarts the clock.
int SqliteConnection::onBusy(void* connection, int tries) {
  using namespace std::chrono;
  auto& self = *static_cast<SqliteConnection*>(connection);
  const steady_clock::time_point now = steady_clock::now();
  if (tries == 0) self.busySince_ = now;
  const steady_clock::duration left = self.busyTimeout_ - (now - self.busySince_);
  if (left <= steady_clock::duration::zero()) return 0;
  // The first tries come quickly, for a lock about to be let go; then one a
  // millisecond.
  const microseconds pause = tries < 4 ? microseconds(50 << tries) : microseconds(1000);
  // Pauses run 50, 100, 200 and 400 microseconds, then 1000 each, cut to the time left: with 300
  // left, the pause is 300.
  std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, left));
  return 1;
}

void SqliteConnection::endOpenReads() {
  // A copy is walked, because a read that ends is erased from openRows_ by release, which would
  // upset a loop over the list itself.
  const std::vector<SqliteRows*> open = openRows_;
  for (SqliteRows* rows : open) rows->keepRest();
}

DbError SqliteConnection::begin(std::span<const std::string> tables, std::chrono::milliseconds timeout) {
  for (const std::string& table : tables) {
    if (!detail::isPlainTableName(table)) return detail::usageError("nombre de tabla no válido: " + table);
  }
  if (depth_ > 0) {
    // The file's write lock is already held: a nested level only marks a
    // point to roll back to.
    DbError error = run("SAVEPOINT velt1_t" + std::to_string(depth_ + 1));
    // Going from depth 1 to 2 sets velt1_t2, the name commit and rollback build from depth_ 2; the
    // count moves only once the savepoint exists.
    if (error.ok()) ++depth_;
    return error;
  }
  // One writer per file: BEGIN IMMEDIATE takes the write lock now, waiting at
  // most the transaction's timeout, whatever tables are named. A read still
  // open would turn the begin into an upgrade, which SQLite refuses at once
  // instead of waiting: the rows left are read ahead and the read ends first.
  endOpenReads();
  setBusyTimeout(timeout);
  DbError error = run("BEGIN IMMEDIATE");
  // The code is compared as decimal text and relies on the extended codes switched on in
  // openSqlite. This one means a read still stands on an older snapshot, which waiting cannot
  // cure, so the begin is tried once more.
  if (error.code == std::to_string(SQLITE_BUSY_SNAPSHOT)) {
    endOpenReads();
    error = run("BEGIN IMMEDIATE");
  }
  // Put back whether or not the begin succeeded, or later statements would wait by the
  // transaction's timeout.
  setBusyTimeout(options_.busyTimeout);
  if (error.ok()) depth_ = 1;
  return error;
}

// No key is locked: the open transaction already holds the file's write lock, which shuts out
// other writers. lockTables relies on the same and only checks the names.
DbError SqliteConnection::lockKeys(std::string_view, std::span<const std::string>) {
  if (depth_ == 0) return detail::usageError("no hay una transacción abierta");
  return {};
}

DbError SqliteConnection::lockTables(std::span<const std::string> tables) {
  if (depth_ == 0) return detail::usageError("no hay una transacción abierta");
  for (const std::string& table : tables) {
    if (!detail::isPlainTableName(table)) return detail::usageError("nombre de tabla no válido: " + table);
  }
  return {};
}

DbError SqliteConnection::commit() {
  if (depth_ == 0) return detail::usageError("no hay una transacción abierta");
  if (depth_ == 1) {
    DbError error = run("COMMIT");
    // A COMMIT refused as busy leaves the transaction open and depth_ at 1, so it can be tried
    // again.
    if (error.ok() || sqlite3_get_autocommit(db_) != 0) depth_ = 0;
    return error;
  }
  // Releasing only folds the level into the one around it; the outermost COMMIT makes it lasting.
  DbError error = run("RELEASE SAVEPOINT velt1_t" + std::to_string(depth_));
  if (error.ok()) --depth_;
  return error;
}

DbError SqliteConnection::rollback() {
  if (depth_ == 0) return detail::usageError("no hay una transacción abierta");
  if (depth_ == 1) {
    DbError error = run("ROLLBACK");
    depth_ = 0;
    return error;
  }
  const std::string name = "velt1_t" + std::to_string(depth_);
  // ROLLBACK TO undoes the level's work but leaves the savepoint standing, so the RELEASE removes
  // it: at depth 3, velt1_t3 goes and the work of levels 1 and 2 stays.
  DbError error = run("ROLLBACK TO SAVEPOINT " + name);
  if (error.ok()) error = run("RELEASE SAVEPOINT " + name);
  --depth_;
  return error;
}

}  // namespace velt1::db
