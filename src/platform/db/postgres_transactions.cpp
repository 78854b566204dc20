// Transaction levels on PostgreSQL: the first is BEGIN under the
// transaction's lock timeout, the others savepoints, each sent with the
// level's first statement; keys and whole tables are locked on request.
#include "platform/db/postgres_connection.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/db/engine_support.h"
#include "platform/db/postgres_rows.h"

namespace velt1::db {
namespace {

std::string levelSavepoint(int level) { return "velt1_t" + std::to_string(level); }

const std::string kLockSavepoint = "velt1_lock";

// A key's advisory-lock number: 64-bit FNV-1a of its text.
std::int64_t keyNumber(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return static_cast<std::int64_t>(hash);
}

}  // namespace

void PostgresConnection::writesSpoilLevel() {
  if (depth_ > 0 && (spoilingLevel_ == 0 || depth_ < spoilingLevel_)) spoilingLevel_ = depth_;
}

void PostgresConnection::levelEnded(int level, bool committed) {
  if (spoilingLevel_ >= level) spoilingLevel_ = 0;
  const bool merged = committed && level > 1;
  for (PostgresRows* rows : openRows_) {
    if (!rows->hasCursor() || rows->cursorDepth() < level || rows->cursorDepth() == 0) continue;
    if (merged) rows->setCursorDepth(level - 1);
    else rows->cursorLost();
  }
  for (Pending& task : pending_) {
    if (merged && task.depth == level) task.depth = level - 1;
  }
  if (!merged) std::erase_if(pending_, [level](const Pending& task) { return task.depth >= level; });
}

DbError PostgresConnection::begin(std::span<const std::string> tables, std::chrono::milliseconds timeout) {
  for (const std::string& table : tables) {
    if (!detail::isPlainTableName(table)) return detail::usageError("nombre de tabla no válido: " + table);
  }
  const int level = depth_ + 1;
  // The named tables are not locked whole: the rows the transaction writes,
  // and the keys it names, are locked as it reaches them, each wait bounded
  // by the transaction's timeout. A nested level keeps the outer timeout and
  // opens with its first statement.
  if (level > 1) {
    deferLevel(level, "SAVEPOINT " + levelSavepoint(level));
    depth_ = level;
    return {};
  }
  // A session known to be lost is opened again now, as nothing is held yet.
  DbError error;
  if (!reconnect(error)) return error;
  opening_ = {"BEGIN"};
  const long long milliseconds = lockMilliseconds(timeout);
  if (milliseconds != lockMilliseconds(options_.busyTimeout)) {
    opening_.push_back("SET LOCAL lock_timeout = " + std::to_string(milliseconds));
  }
  depth_ = level;
  return {};
}

DbError PostgresConnection::lockUnderSavepoint(const std::vector<std::string>& locks) {
  if (depth_ == 0) return detail::usageError("no hay una transacción abierta");
  // A lock not granted leaves the transaction as it was, for the caller to
  // decide.
  std::vector<std::string> commands{"SAVEPOINT " + kLockSavepoint};
  commands.insert(commands.end(), locks.begin(), locks.end());
  commands.push_back("RELEASE SAVEPOINT " + kLockSavepoint);
  const DbError error = control(commands);
  if (!error.ok()) control({"ROLLBACK TO SAVEPOINT " + kLockSavepoint, "RELEASE SAVEPOINT " + kLockSavepoint});
  return error;
}

std::vector<std::int64_t> PostgresConnection::keyLocks(std::string_view table, std::span<const std::string> keys) const {
  if (std::find(wholeTables_.begin(), wholeTables_.end(), upper(table)) != wholeTables_.end()) return {};
  std::vector<std::int64_t> numbers;
  for (const std::string& key : keys) numbers.push_back(keyNumber(upper(table) + '\x1f' + key));
  // One order for every transaction, so two that share keys never deadlock.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

DbError PostgresConnection::lockKeys(std::string_view table, std::span<const std::string> keys) {
  if (depth_ == 0) return detail::usageError("no hay una transacción abierta");
  std::vector<std::string> locks;
  for (const std::int64_t number : keyLocks(table, keys)) {
    locks.push_back(std::string(kKeyLockSql).replace(kKeyLockSql.find("$1"), 2, std::to_string(number)));
  }
  if (locks.empty()) return {};
  return lockUnderSavepoint(locks);
}

std::vector<std::unique_ptr<Rows>> PostgresConnection::lockAndRead(std::string_view table,
                                                                   std::span<const std::string> keys,
                                                                   std::span<const Read> reads, DbError& locked) {
  locked = depth_ == 0 ? detail::usageError("no hay una transacción abierta") : DbError{};
  if (!locked.ok()) {
    std::vector<std::unique_ptr<Rows>> rows;
    for (std::size_t i = 0; i < reads.size(); ++i) rows.push_back(std::make_unique<PostgresRows>(locked));
    return rows;
  }
  return readAfter(keyLocks(table, keys), reads, &locked);
}

DbError PostgresConnection::lockTables(std::span<const std::string> tables) {
  std::string list;
  for (const std::string& table : tables) {
    if (!detail::isPlainTableName(table)) return detail::usageError("nombre de tabla no válido: " + table);
    list += (list.empty() ? "" : ", ") + table;
  }
  if (list.empty()) return {};
  const DbError error = lockUnderSavepoint({"LOCK TABLE " + list + " IN EXCLUSIVE MODE"});
  if (error.ok()) {
    for (const std::string& table : tables) wholeTables_.push_back(upper(table));
  }
  return error;
}

DbError PostgresConnection::commit() {
  if (depth_ == 0) return detail::usageError("no hay una transacción abierta");
  if (depth_ > 1) {
    const DbError error = control({"RELEASE SAVEPOINT " + levelSavepoint(depth_)});
    if (error.ok()) {
      levelEnded(depth_, true);
      --depth_;
    }
    return error;
  }
  DbError error;
  if (!opening_.empty() && deferred_.empty()) {
    // Nothing went out: the server holds nothing to commit.
    opening_.clear();
  } else {
    PgResult last;
    error = control({"COMMIT"}, &last);
    // A transaction that had failed answers COMMIT with ROLLBACK.
    if (error.ok() && last && std::string_view(PQcmdStatus(last.get())) == "ROLLBACK") {
      error = detail::engineError("25P02", "la transacción había fallado y se deshizo");
    }
  }
  levelEnded(1, true);
  depth_ = 0;
  wholeTables_.clear();
  return error;
}

DbError PostgresConnection::rollback() {
  if (depth_ == 0) return detail::usageError("no hay una transacción abierta");
  // What is still held belongs to the level undone; a level whose
  // savepoint never went out has nothing on the server.
  if (dropDeferredLevel(depth_) && depth_ > 1) {
    levelEnded(depth_, false);
    --depth_;
    return {};
  }
  if (depth_ > 1 && PQstatus(conn_) == CONNECTION_OK) {
    const DbError error =
        control({"ROLLBACK TO SAVEPOINT " + levelSavepoint(depth_), "RELEASE SAVEPOINT " + levelSavepoint(depth_)});
    levelEnded(depth_, false);
    --depth_;
    return error;
  }
  // With the connection lost the server has dropped the whole transaction;
  // one never opened there has nothing to undo.
  const bool opened = opening_.empty();
  opening_.clear();
  if (!opened) deferred_.clear();
  const bool connected = opened && PQstatus(conn_) == CONNECTION_OK;
  const DbError error = connected ? control({"ROLLBACK"}) : DbError{};
  levelEnded(1, false);
  depth_ = 0;
  wholeTables_.clear();
  return error;
}

}  // namespace velt1::db
