/*
 * Keeps one database location for the process and one connection per thread. Setting the location
 * raises a generation number; a thread compares it with the number its own connection was opened
 * under and reconnects when they differ. Nothing is pushed to other threads: each notices the
 * change at its next threadConnection call.
 */
#include "platform/db/database.h"

#include <memory>
#include <mutex>

namespace velt1::db {
namespace {

// The mutex guards the other three fields, which must change together.
struct Location {
  std::mutex mutex;
  std::string url;
  ConnectOptions options;
  unsigned generation = 0;
};

Location& location() {
  static Location instance;
  return instance;
}

struct ThreadConnection {
  std::unique_ptr<Connection> connection;
  unsigned generation = 0;
};

thread_local ThreadConnection current;

}  // namespace

void setDatabaseUrl(const std::string& url, const ConnectOptions& options) {
  Location& where = location();
  std::lock_guard lock(where.mutex);
  where.url = url;
  where.options = options;
  ++where.generation;
}

std::string databaseUrl() {
  Location& where = location();
  std::lock_guard lock(where.mutex);
  return where.url;
}

Connection* threadConnection(DbError& error) {
  Location& where = location();
  std::string url;
  ConnectOptions options;
  unsigned generation = 0;
  {
    // Held only to compare and copy, so a slow connect does not block other threads.
    std::lock_guard lock(where.mutex);
    // The connection in place answers without copying the settings.
    if (current.connection && current.generation == where.generation) return current.connection.get();
    url = where.url;
    options = where.options;
    generation = where.generation;
  }
  if (current.connection && current.generation == generation) return current.connection.get();
  // Destroys the old connection, so pointers returned earlier to this thread stop being valid
  // here.
  current.connection.reset();
  if (url.empty()) {
    error = {Status::Error, "Error de base de datos", "", "no hay base de datos configurada"};
    return nullptr;
  }
  current.connection = Connection::open(url, error, options);
  // Records the generation copied with the URL; if the location changed while connecting, the next
  // call reconnects.
  current.generation = generation;
  return current.connection.get();
}

void closeThreadConnection() { current.connection.reset(); }

}  // namespace velt1::db
