#include "platform/db/sqlite_checkpointer.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velt1::db {
namespace {

// The checkpoint thread of one file, shared by the connections open on it.
class FileCheckpointer {
 public:
  explicit FileCheckpointer(std::string path) : path_(std::move(path)), thread_([this] { work(); }) {}
  ~FileCheckpointer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  FileCheckpointer(const FileCheckpointer&) = delete;
  FileCheckpointer& operator=(const FileCheckpointer&) = delete;

  // A commit left the log `frames` long: the thread's pass is wanted once
  // kPages of them came after what the last pass copied (all of them when
  // the log started over since), unless the committer checkpoints itself.
  void committed(int frames, bool itself) {
    {
      std::lock_guard lock(mutex_);
      if (frames < lastFrames_) copied_ = 0;
      lastFrames_ = frames;
      if (itself || frames - copied_ < SqliteCheckpoints::kPages) return;
      wanted_ = true;
    }
    wake_.notify_one();
  }

  // The committing connection's own checkpoint, once the log passed its
  // bound: it waits for the thread's pass to end (which copied most of the
  // log) and copies the rest, so the log restarts with the next writer.
  void checkpointNow(sqlite3* db, const char* schema) {
    std::lock_guard pass(checkpointing_);
    int copied = 0;
    if (sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, &copied) == SQLITE_OK) {
      passed(copied);
    }
  }

  int users = 0;

 private:
  // A pass copied the log up to frame `copied`; a mark past the log's last
  // commit belongs to a log since started over, of which nothing is copied.
  void passed(int copied) {
    std::lock_guard lock(mutex_);
    copied_ = copied <= lastFrames_ ? copied : 0;
  }

  void work() {
    sqlite3* db = nullptr;
    bool opened = false;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return wanted_ || stop_; });
      if (stop_) break;
      wanted_ = false;
      lock.unlock();
      if (db == nullptr && sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                           nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
      }
      // A connection checkpoints only once it has read the file and so
      // found its log: the first time, read the schema's version.
      if (db != nullptr && !opened) {
        opened = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
      }
      // Passive: it never waits on a reader or a writer, and holds up only a
      // writer whose commit found the log past its bound.
      if (db != nullptr) {
        std::lock_guard pass(checkpointing_);
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &copied) == SQLITE_OK) {
          passed(copied);
        }
      }
      lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
  }

  std::string path_;
  std::mutex mutex_;
  std::mutex checkpointing_;
  std::condition_variable wake_;
  bool wanted_ = false;
  int lastFrames_ = 0;  // the log's length after the last commit
  int copied_ = 0;      // the frames of the log the last pass copied
  bool stop_ = false;
  std::thread thread_;
};

std::mutex registryMutex;
std::map<std::string, std::unique_ptr<FileCheckpointer>>& registry() {
  static std::map<std::string, std::unique_ptr<FileCheckpointer>> files;
  return files;
}

std::string pathOf(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  return name != nullptr ? name : "";
}

int afterCommit(void* context, sqlite3* db, const char* schema, int pages) {
  auto* file = static_cast<FileCheckpointer*>(context);
  const bool bounded = pages >= SqliteCheckpoints::kLimit;
  file->committed(pages, bounded);
  if (bounded) file->checkpointNow(db, schema);
  return SQLITE_OK;
}

}  // namespace

void SqliteCheckpoints::attach(sqlite3* db) {
  const std::string path = pathOf(db);
  if (path.empty()) return;
  std::lock_guard lock(registryMutex);
  std::unique_ptr<FileCheckpointer>& file = registry()[path];
  if (!file) file = std::make_unique<FileCheckpointer>(path);
  ++file->users;
  sqlite3_wal_hook(db, afterCommit, file.get());
}

void SqliteCheckpoints::detach(sqlite3* db) {
  const std::string path = pathOf(db);
  if (path.empty()) return;
  sqlite3_wal_hook(db, nullptr, nullptr);
  std::unique_ptr<FileCheckpointer> last;
  {
    std::lock_guard lock(registryMutex);
    auto it = registry().find(path);
    if (it == registry().end()) return;
    if (--it->second->users > 0) return;
    last = std::move(it->second);
    registry().erase(it);
  }
  // Joined outside the registry's lock: other files go on meanwhile.
}

}  // namespace velt1::db
