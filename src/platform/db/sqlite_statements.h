// Prepared SQLite statements kept by their SQL text, so a statement that runs
// again (the same parameterised insert a million times) is reset and bound
// instead of compiled anew.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/result.h"
#include "platform/db/value.h"

namespace velt1::db {

struct SqliteStatement {
  sqlite3_stmt* handle = nullptr;
  // For each SQL parameter (in SQLite's numbering), the index of the value it
  // takes: "$3" and "?3" take the third value, "?" the next one.
  std::vector<int> valueIndex;
  std::size_t valueCount = 0;
  bool inUse = false;
  bool cached = false;
  std::string_view text;  // the cache's key, while it is kept
  std::uint64_t lastUse = 0;
};

class SqliteStatementCache {
 public:
  static constexpr std::size_t kCapacity = 64;

  explicit SqliteStatementCache(sqlite3* db) : db_(db) {}
  ~SqliteStatementCache();
  SqliteStatementCache(const SqliteStatementCache&) = delete;
  SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

  // A statement for sql, ready to bind; null with error filled when it does
  // not compile or is not sendable. A statement already in use (the same
  // query read twice at once) gets a private copy.
  SqliteStatement* acquire(std::string_view sql, DbError& error);
  // Resets the statement for its next use (a private copy is finalized).
  void release(SqliteStatement* statement);
  // Finalizes every kept statement (before the database closes).
  void clear();

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::unique_ptr<SqliteStatement> prepare(std::string_view sql, DbError& error);
  void evictOne();
  SqliteStatement* find(std::string_view sql);

  // Kept statements by where their text last lay: a caller sends the same
  // text from the same place again and again, and telling it by comparing
  // it with one statement's costs less than hashing it.
  static constexpr std::size_t kRecentSlots = 64;
  static std::size_t recentSlot(const char* text) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(text) * 0x9E3779B97F4A7C15ULL) >> 58);
  }
  std::array<SqliteStatement*, kRecentSlots> recent_{};

  sqlite3* db_;
  std::uint64_t clock_ = 0;
  std::unordered_map<std::string, std::unique_ptr<SqliteStatement>, TextHash, std::equal_to<>> entries_;
};

// Binds params to the statement. With copy false the texts are not copied:
// the statement must be stepped and reset before params go away.
DbError bindSqlite(sqlite3* db, const SqliteStatement& statement, std::span<const Value> params, bool copy);

DbError sqliteError(sqlite3* db);

}  // namespace velt1::db
