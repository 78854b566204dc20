/*
 * Compiles, keeps, lends and binds SQLite statements. acquire looks a text up through find,
 * compiles it with prepare when it is new, and marks it in use; the holder binds it with
 * bindSqlite, steps it and hands it back through release. Kept statements belong to entries_,
 * while recent_ holds plain pointers to them that must be cleared before a statement is freed. A
 * private copy belongs to its holder until release.
 */
#include "platform/db/sqlite_statements.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/db/engine_support.h"

namespace velt1::db {
namespace {

// Value index of a parameter named by digits ("$3", "?3", ":3"), -1 otherwise.
int numberedValue(const char* name) {
  // "?" has no name and gives -1, as do "$name" and "$0"; "$3" gives 2.
  if (name == nullptr || name[0] == '\0' || name[1] == '\0') return -1;
  const char* end = name + std::strlen(name);
  int number = 0;
  const auto [ptr, ec] = std::from_chars(name + 1, end, number);
  if (ec != std::errc() || ptr != end || number < 1) return -1;
  return number - 1;
}

// A plain "?" takes the value after the one the previous parameter took. In "a = $2 AND b = ?" the
// first parameter takes index 1 and the second index 2, so three values are expected though only
// two are used.
void mapParameters(SqliteStatement& statement) {
  const int count = sqlite3_bind_parameter_count(statement.handle);
  statement.valueIndex.resize(static_cast<std::size_t>(count));
  int next = 0;
  for (int i = 1; i <= count; ++i) {
    int index = numberedValue(sqlite3_bind_parameter_name(statement.handle, i));
    if (index < 0) index = next;
    next = index + 1;
    statement.valueIndex[static_cast<std::size_t>(i - 1)] = index;
    statement.valueCount = std::max(statement.valueCount, static_cast<std::size_t>(index) + 1);
  }
}

// True when text holds a statement, not only blanks, semicolons or comments.
bool holdsStatement(sqlite3* db, const char* text) {
  sqlite3_stmt* extra = nullptr;
  const char* tail = nullptr;
  while (*text != '\0') {
    // Text that does not compile counts as a statement, so stray words after the first one are
    // refused too.
    if (sqlite3_prepare_v2(db, text, -1, &extra, &tail) != SQLITE_OK) return true;
    if (extra != nullptr) {
      sqlite3_finalize(extra);
      return true;
    }
    // Stops when the engine consumed nothing, which would otherwise loop for ever.
    if (tail == text) break;
    text = tail;
  }
  return false;
}

}  // namespace

DbError sqliteError(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db);
  std::string message = sqlite3_errmsg(db);
  // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
  // SQLITE_BUSY. The full code is still what the error carries.
  if ((code & 0xFF) == SQLITE_BUSY) return detail::busyError(std::to_string(code), std::move(message));
  return detail::engineError(std::to_string(code), std::move(message));
}

SqliteStatementCache::~SqliteStatementCache() { clear(); }

// Frees kept statements even when in use, so holders must have given them back. Private copies are
// not in entries_ and are freed only by release.
void SqliteStatementCache::clear() {
  for (auto& [sql, statement] : entries_) sqlite3_finalize(statement->handle);
  entries_.clear();
  recent_.fill(nullptr);
}

std::unique_ptr<SqliteStatement> SqliteStatementCache::prepare(std::string_view sql, DbError& error) {
  error = detail::checkSendable(sql, {});
  if (!error.ok()) return nullptr;
  auto statement = std::make_unique<SqliteStatement>();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &statement->handle, &tail);
  if (rc != SQLITE_OK) {
    // Read before the finalize, while the connection still describes this failure.
    error = sqliteError(db_);
    sqlite3_finalize(statement->handle);
    return nullptr;
  }
  // Blanks or comments alone compile without error to no statement at all.
  if (statement->handle == nullptr) {
    error = detail::engineError(std::to_string(SQLITE_ERROR), "sentencia vacía");
    return nullptr;
  }
  // The engine compiles only the first statement of a text; the rest would be
  // dropped without a word, so a text with more than one is an error.
  const std::string rest(tail, sql.data() + sql.size());
  if (holdsStatement(db_, rest.c_str())) {
    sqlite3_finalize(statement->handle);
    error = detail::engineError(std::to_string(SQLITE_ERROR), "más de una sentencia en un texto");
    return nullptr;
  }
  mapParameters(*statement);
  return statement;
}

// The address only picks a slot from 0 to 63; the text is still compared, as the same buffer may
// now hold other SQL. The statement found may be in use, which acquire checks.
SqliteStatement* SqliteStatementCache::find(std::string_view sql) {
  SqliteStatement*& recent = recent_[recentSlot(sql.data())];
  if (recent != nullptr && recent->text == sql) return recent;
  const auto it = entries_.find(sql);
  if (it == entries_.end()) return nullptr;
  recent = it->second.get();
  return recent;
}

SqliteStatement* SqliteStatementCache::acquire(std::string_view sql, DbError& error) {
  if (SqliteStatement* statement = find(sql)) {
    if (!statement->inUse) {
      statement->inUse = true;
      statement->lastUse = ++clock_;
      return statement;
    }
    // The copy stays out of entries_ with cached false, which tells release to free it. If it does
    // not compile, null is returned with error filled.
    auto copy = prepare(sql, error);
    if (copy) copy->inUse = true;
    return copy.release();
  }
  auto statement = prepare(sql, error);
  if (!statement) return nullptr;
  // When every kept statement is in use none is evicted, and the map grows past kCapacity.
  if (entries_.size() >= kCapacity) evictOne();
  statement->cached = true;
  statement->inUse = true;
  statement->lastUse = ++clock_;
  SqliteStatement* raw = statement.get();
  const auto placed = entries_.emplace(std::string(sql), std::move(statement)).first;
  // The view points at the map's own key, not at the caller's text, and map nodes stay in place
  // when the table rehashes.
  raw->text = placed->first;
  return raw;
}

void SqliteStatementCache::release(SqliteStatement* statement) {
  if (statement == nullptr) return;
  // The reset keeps the old bindings; bindSqlite sets each position again before the next run.
  sqlite3_reset(statement->handle);
  if (!statement->cached) {
    sqlite3_finalize(statement->handle);
    delete statement;
    return;
  }
  statement->inUse = false;
}

// Drops the least recently acquired statement that is not in use.
void SqliteStatementCache::evictOne() {
  auto oldest = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->second->inUse) continue;
    if (oldest == entries_.end() || it->second->lastUse < oldest->second->lastUse) oldest = it;
  }
  if (oldest == entries_.end()) return;
  // Several slots may point to the same statement, when its text was sent from several addresses;
  // all are cleared before it is freed.
  std::replace(recent_.begin(), recent_.end(), oldest->second.get(), static_cast<SqliteStatement*>(nullptr));
  sqlite3_finalize(oldest->second->handle);
  entries_.erase(oldest);
}

DbError bindSqlite(sqlite3* db, const SqliteStatement& statement, std::span<const Value> params, bool copy) {
  if (params.size() != statement.valueCount) {
    return detail::usageError("la sentencia espera " + std::to_string(statement.valueCount) +
                              " parámetros y recibió " + std::to_string(params.size()));
  }
  sqlite3_stmt* handle = statement.handle;
  // SQLITE_TRANSIENT and SQLITE_STATIC are C casts of -1 and 0.
  const sqlite3_destructor_type lifetime =
      copy ? reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1)) : nullptr;
  int rc = SQLITE_OK;
  for (std::size_t i = 0; i < statement.valueIndex.size() && rc == SQLITE_OK; ++i) {
    // SQLite numbers parameters from 1, valueIndex from 0. The size check above keeps each index
    // within params.
    const int position = static_cast<int>(i) + 1;
    const Value& value = params[static_cast<std::size_t>(statement.valueIndex[i])];
    if (const auto* s = std::get_if<std::string>(&value)) {
      rc = sqlite3_bind_text64(handle, position, s->data(), s->size(), lifetime, SQLITE_UTF8);
    } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(handle, position, *n);
    } else if (const auto* d = std::get_if<double>(&value)) {
      rc = sqlite3_bind_double(handle, position, *d);
    } else if (const auto* date = std::get_if<DateValue>(&value)) {
      const std::int64_t stored = detail::yyyymmddOf(date->day);
      // A date whose stored form is 0 is written as NULL.
      rc = stored == 0 ? sqlite3_bind_null(handle, position) : sqlite3_bind_int64(handle, position, stored);
    } else {
      rc = sqlite3_bind_null(handle, position);
    }
  }
  return rc == SQLITE_OK ? DbError{} : sqliteError(db);
}

}  // namespace velt1::db
