#include "platform/db/sqlite_rows.h"

#include "platform/db/engine_support.h"
#include "platform/db/sqlite_connection.h"

namespace velt1::db {

SqliteRows::SqliteRows(SqliteConnection* owner, SqliteStatement* statement)
    : owner_(owner), statement_(statement) {
  advance();
  if (state_ == State::OnRow) state_ = State::FirstRow;
}

SqliteRows::~SqliteRows() { detach(); }

void SqliteRows::detach() {
  if (owner_ != nullptr) owner_->release(this, statement_);
  owner_ = nullptr;
  statement_ = nullptr;
  state_ = State::End;
}

void SqliteRows::advance() {
  const int rc = owner_->step(statement_->handle);
  if (rc == SQLITE_ROW) {
    state_ = State::OnRow;
    return;
  }
  if (rc != SQLITE_DONE) error_ = owner_->failure();
  // Reset at the end so the statement holds no read lock while the Rows lives.
  sqlite3_reset(statement_->handle);
  state_ = State::End;
}

bool SqliteRows::next() {
  switch (state_) {
    case State::FirstRow:
      state_ = State::OnRow;
      return true;
    case State::OnRow:
      advance();
      return state_ == State::OnRow;
    case State::End:
      return false;
  }
  return false;
}

bool SqliteRows::onRow(int column) const {
  return state_ == State::OnRow && column >= 0 && column < sqlite3_column_count(statement_->handle);
}

int SqliteRows::columnCount() const {
  return statement_ == nullptr ? 0 : sqlite3_column_count(statement_->handle);
}

std::string SqliteRows::columnName(int column) const {
  if (statement_ == nullptr) return {};
  const char* name = sqlite3_column_name(statement_->handle, column);
  return name == nullptr ? std::string() : std::string(name);
}

bool SqliteRows::isNull(int column) const {
  return !onRow(column) || sqlite3_column_type(statement_->handle, column) == SQLITE_NULL;
}

std::string SqliteRows::text(int column) const {
  if (!onRow(column)) return {};
  const auto* data = sqlite3_column_text(statement_->handle, column);
  if (data == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(data),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_->handle, column)));
}

std::int64_t SqliteRows::integer(int column) const {
  return onRow(column) ? sqlite3_column_int64(statement_->handle, column) : 0;
}

double SqliteRows::real(int column) const {
  return onRow(column) ? sqlite3_column_double(statement_->handle, column) : 0.0;
}

std::int32_t SqliteRows::date(int column) const {
  if (!onRow(column)) return 0;
  switch (sqlite3_column_type(statement_->handle, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return detail::dateOfYyyymmdd(sqlite3_column_int64(statement_->handle, column));
    case SQLITE_TEXT:
      return detail::dateOfText(text(column));
    default:
      return 0;
  }
}

}  // namespace velt1::db
