// Write-ahead-log checkpoints of an SQLite file, off the writers' commits: a
// thread of its own, on a connection of its own, copies the log back into the
// file once kPages frames came since its last pass, so no user's commit waits
// on it. Passes this small keep the file's sync short, so a commit that meets
// one is barely held up, where a pass over a thousand frames held it up for
// several commits' time. A log that still reaches kLimit (writers that never
// pause leave it no moment to start over) is checkpointed by the committing
// connection itself, which bounds the log's size; the thread has copied all
// but the last frames, and the next writer starts the log over. Durability
// is the engine's own: nothing about syncing changes.
#pragma once

#include <sqlite3.h>

namespace velt1::db {

class SqliteCheckpoints {
 public:
  static constexpr int kPages = 64;
  static constexpr int kLimit = 4000;

  // Takes over the connection's checkpoints (SQLite's automatic one is
  // replaced); a file without a name (in memory) keeps the automatic one.
  static void attach(sqlite3* db);
  // The connection is closing; the thread ends with the file's last one.
  static void detach(sqlite3* db);
};

}  // namespace velt1::db
