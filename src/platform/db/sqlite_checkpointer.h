// Write-ahead-log checkpoints of an SQLite file, off the writers' commits: a
// thread of its own, on a connection of its own, copies the log back into the
// file once the log passes kPages, so no user's commit waits on it. A log
// that still outgrows kLimit (the thread cannot keep up) is checkpointed by
// the committing connection itself, which bounds the log's size. Durability
// is the engine's own: nothing about syncing changes.
#pragma once

#include <sqlite3.h>

namespace velt1::db {

class SqliteCheckpoints {
 public:
  static constexpr int kPages = 1000;
  static constexpr int kLimit = 4 * kPages;

  // Takes over the connection's checkpoints (SQLite's automatic one is
  // replaced); a file without a name (in memory) keeps the automatic one.
  static void attach(sqlite3* db);
  // The connection is closing; the thread ends with the file's last one.
  static void detach(sqlite3* db);
};

}  // namespace velt1::db
