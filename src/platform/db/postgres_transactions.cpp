// Transaction levels on PostgreSQL: the first is BEGIN, the others
// savepoints; tables named at a level are locked under the level's timeout.
#include "platform/db/postgres_connection.h"

#include <string>
#include <vector>

#include "platform/db/engine_support.h"
#include "platform/db/postgres_rows.h"

namespace velt1::db {
namespace {

std::string levelSavepoint(int level) { return "velt1_t" + std::to_string(level); }

}  // namespace

void PostgresConnection::levelEnded(int level, bool committed) {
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
  std::string list;
  for (const std::string& table : tables) {
    if (!detail::isPlainTableName(table)) return detail::usageError("nombre de tabla no válido: " + table);
    list += (list.empty() ? "" : ", ") + table;
  }
  const int level = depth_ + 1;
  if (level > 1 && tables.empty()) {
    deferLevel(level, "SAVEPOINT " + levelSavepoint(level));
    depth_ = level;
    return {};
  }
  std::vector<std::string> commands{level == 1 ? "BEGIN" : "SAVEPOINT " + levelSavepoint(level)};
  if (!tables.empty()) {
    // The wait for the tables is the transaction's own; later statements
    // wait as long as ordinary ones do.
    if (timeout.count() > 0) {
      commands.push_back("SET LOCAL lock_timeout = " + std::to_string(timeout.count()));
      commands.push_back("LOCK TABLE " + list + " IN EXCLUSIVE MODE");
    } else {
      commands.push_back("LOCK TABLE " + list + " IN EXCLUSIVE MODE NOWAIT");
    }
    commands.push_back("SET LOCAL lock_timeout = " + std::to_string(lockMilliseconds(options_.busyTimeout)));
  }
  const DbError error = control(commands);
  if (error.ok()) {
    depth_ = level;
    return error;
  }
  if (level == 1) {
    control({"ROLLBACK"});
  } else {
    control({"ROLLBACK TO SAVEPOINT " + levelSavepoint(level), "RELEASE SAVEPOINT " + levelSavepoint(level)});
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
  PgResult last;
  DbError error = control({"COMMIT"}, &last);
  // A transaction that had failed answers COMMIT with ROLLBACK.
  if (error.ok() && last && std::string_view(PQcmdStatus(last.get())) == "ROLLBACK") {
    error = detail::engineError("25P02", "la transacción había fallado y se deshizo");
  }
  levelEnded(1, true);
  depth_ = 0;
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
  // With the connection lost the server has dropped the whole transaction.
  const bool connected = PQstatus(conn_) == CONNECTION_OK;
  const DbError error = connected ? control({"ROLLBACK"}) : DbError{};
  levelEnded(1, false);
  depth_ = 0;
  return error;
}

}  // namespace velt1::db
