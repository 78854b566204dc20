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

SqliteRows::KeptRow SqliteRows::rowNow() const {
  KeptRow row;
  const int count = sqlite3_column_count(statement_->handle);
  for (int c = 0; c < count; ++c) {
    Cell cell;
    cell.type = sqlite3_column_type(statement_->handle, c);
    cell.integer = sqlite3_column_int64(statement_->handle, c);
    cell.real = sqlite3_column_double(statement_->handle, c);
    if (const auto* data = sqlite3_column_text(statement_->handle, c)) {
      cell.text.assign(reinterpret_cast<const char*>(data),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_->handle, c)));
    }
    row.push_back(std::move(cell));
  }
  return row;
}

void SqliteRows::keepRest() {
  if (owner_ == nullptr || keeping_) return;
  const State was = state_;
  const int count = sqlite3_column_count(statement_->handle);
  for (int c = 0; c < count; ++c) names_.push_back(columnName(c));
  if (was != State::End) current_ = rowNow();
  while (was != State::End) {
    const int rc = owner_->step(statement_->handle);
    if (rc == SQLITE_ROW) {
      ahead_.push_back(rowNow());
      continue;
    }
    if (rc != SQLITE_DONE) error_ = owner_->failure();
    break;
  }
  detach();
  keeping_ = true;
  state_ = was;
}

const SqliteRows::Cell* SqliteRows::kept(int column) const {
  if (state_ != State::OnRow || column < 0 || static_cast<std::size_t>(column) >= current_.size()) return nullptr;
  return &current_[static_cast<std::size_t>(column)];
}

void SqliteRows::advance() {
  if (keeping_) {
    if (ahead_.empty()) {
      current_.clear();
      state_ = State::End;
      return;
    }
    current_ = std::move(ahead_.front());
    ahead_.pop_front();
    state_ = State::OnRow;
    return;
  }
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
  if (keeping_) return kept(column) != nullptr;
  return state_ == State::OnRow && column >= 0 && column < sqlite3_column_count(statement_->handle);
}

int SqliteRows::columnCount() const {
  if (keeping_) return static_cast<int>(names_.size());
  return statement_ == nullptr ? 0 : sqlite3_column_count(statement_->handle);
}

std::string SqliteRows::columnName(int column) const {
  if (keeping_) return column >= 0 && column < columnCount() ? names_[static_cast<std::size_t>(column)] : std::string();
  if (statement_ == nullptr) return {};
  const char* name = sqlite3_column_name(statement_->handle, column);
  return name == nullptr ? std::string() : std::string(name);
}

int SqliteRows::typeOf(int column) const {
  if (keeping_) return kept(column)->type;
  return sqlite3_column_type(statement_->handle, column);
}

bool SqliteRows::isNull(int column) const { return !onRow(column) || typeOf(column) == SQLITE_NULL; }

std::string SqliteRows::text(int column) const {
  if (!onRow(column)) return {};
  if (keeping_) return kept(column)->text;
  const auto* data = sqlite3_column_text(statement_->handle, column);
  if (data == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(data),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_->handle, column)));
}

std::int64_t SqliteRows::integer(int column) const {
  if (!onRow(column)) return 0;
  return keeping_ ? kept(column)->integer : sqlite3_column_int64(statement_->handle, column);
}

double SqliteRows::real(int column) const {
  if (!onRow(column)) return 0.0;
  return keeping_ ? kept(column)->real : sqlite3_column_double(statement_->handle, column);
}

std::int32_t SqliteRows::date(int column) const {
  if (!onRow(column)) return 0;
  switch (typeOf(column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return detail::dateOfYyyymmdd(integer(column));
    case SQLITE_TEXT:
      return detail::dateOfText(text(column));
    default:
      return 0;
  }
}

}  // namespace velt1::db
