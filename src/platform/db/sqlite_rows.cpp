/*
 * Reads the result of one prepared statement row by row, from either of two sources. While the
 * statement is held, values come straight from the engine's current row; after keepRest they come
 * from copies in memory and the statement has gone back to its connection. advance moves on in
 * both forms. The value accessors check onRow first, so a column asked for off a row or out of
 * range gives null, zero or an empty text.
 */
#include "platform/db/sqlite_rows.h"

#include <algorithm>
#include <cstring>

#include "platform/db/engine_support.h"
#include "platform/db/sqlite_connection.h"

namespace velt1::db {

// Moving the vector leaves its elements where they are, so texts bound in place still lie at the
// addresses the statement holds when advance steps it.
SqliteRows::SqliteRows(SqliteConnection* owner, SqliteStatement* statement, std::vector<Value> bound)
    : owner_(owner), statement_(statement), bound_(std::move(bound)) {
  advance();
  // The row already stepped to waits as FirstRow: the first next() only shows it, and until then
  // the accessors answer as if off a row.
  if (state_ == State::OnRow) state_ = State::FirstRow;
}

SqliteRows::~SqliteRows() { detach(); }

// Clearing owner_ makes the return happen once: the destructor after a keepRest, or a second call,
// no longer reaches the connection.
void SqliteRows::detach() {
  if (owner_ != nullptr) owner_->release(this, statement_);
  owner_ = nullptr;
  statement_ = nullptr;
  state_ = State::End;
}

// The type is asked before any value, since SQLite leaves it undefined after a conversion. Each
// form is copied because the reader may later ask for any of them: a stored integer 7 is kept as
// 7, 7.0 and "7".
SqliteRows::KeptRow SqliteRows::rowNow() const {
  KeptRow row;
  const int count = sqlite3_column_count(statement_->handle);
  for (int c = 0; c < count; ++c) {
    KeptCell cell;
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

// Does nothing for rows already kept or detached. Names and the current row are copied before
// stepping on, as the next step overwrites that row.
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
    // A failure ends the reading ahead, but the rows gathered so far are still given; error()
    // shows it from now on.
    if (rc != SQLITE_DONE) error_ = owner_->failure();
    break;
  }
  // detach sets the state to End, so the earlier one is put back after it. A FirstRow stays one,
  // and the next next() shows current_ without taking from ahead_.
  detach();
  keeping_ = true;
  state_ = was;
}

const SqliteRows::KeptCell* SqliteRows::kept(int column) const {
  if (state_ != State::OnRow || column < 0 || static_cast<std::size_t>(column) >= current_.size()) return nullptr;
  return &current_[static_cast<std::size_t>(column)];
}

void SqliteRows::advance() {
  if (keeping_) {
    if (aheadRead_ == ahead_.size()) {
      current_.clear();
      state_ = State::End;
      return;
    }
    // Each kept row is given once, so it is moved out and only the index advances.
    current_ = std::move(ahead_[aheadRead_++]);
    state_ = State::OnRow;
    return;
  }
  const int rc = owner_->step(statement_->handle);
  if (rc == SQLITE_ROW) {
    state_ = State::OnRow;
    return;
  }
  // The error is taken right after the failed step, before another call on the connection can
  // replace it.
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

// Callers check onRow first: off a row, kept() gives null here.
int SqliteRows::typeOf(int column) const {
  if (keeping_) return kept(column)->type;
  return sqlite3_column_type(statement_->handle, column);
}

bool SqliteRows::isNull(int column) const { return !onRow(column) || typeOf(column) == SQLITE_NULL; }

std::string SqliteRows::text(int column) const {
  if (!onRow(column)) return {};
  if (keeping_) return kept(column)->text;
  if (sqlite3_column_type(statement_->handle, column) == SQLITE_FLOAT) return realText(column);
  const auto* data = sqlite3_column_text(statement_->handle, column);
  if (data == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(data),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_->handle, column)));
}

// The engine's own conversion, asked once for each value a slot holds.
std::string SqliteRows::realText(int column) const {
  sqlite3_stmt* handle = statement_->handle;
  const double value = sqlite3_column_double(handle, column);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Each column owns eight slots in a row: column 2 has 16 to 23, and the vector grows to 24 when
  // that column is first met. The shift by 61 leaves a slot number from 0 to 7.
  const auto c = static_cast<std::size_t>(column);
  if (realTexts_.size() <= c * kRealTextsPerColumn) realTexts_.resize((c + 1) * kRealTextsPerColumn);
  RealText& slot = realTexts_[c * kRealTextsPerColumn + ((bits * 0x9E3779B97F4A7C15ULL) >> 61)];
  // held tells an unused slot from one holding 0.0, whose bits are also zero. Two values falling
  // in one slot replace each other, which costs a new conversion but never gives a wrong text.
  if (!slot.held || slot.bits != bits) {
    const auto* data = sqlite3_column_text(handle, column);
    slot.text.assign(data == nullptr ? "" : reinterpret_cast<const char*>(data),
                     data == nullptr ? 0 : static_cast<std::size_t>(sqlite3_column_bytes(handle, column)));
    slot.bits = bits;
    slot.held = true;
  }
  return slot.text;
}

std::int64_t SqliteRows::integer(int column) const {
  if (!onRow(column)) return 0;
  return keeping_ ? kept(column)->integer : sqlite3_column_int64(statement_->handle, column);
}

double SqliteRows::real(int column) const {
  if (!onRow(column)) return 0.0;
  return keeping_ ? kept(column)->real : sqlite3_column_double(statement_->handle, column);
}

// Dates stored as numbers are read as yyyymmdd, 20240131 for 31 January 2024, also when the column
// holds them as REAL. NULL and blobs give 0.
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

namespace {

// A blob becomes Other, without its bytes.
Cell cellOf(int type, std::int64_t integer, double real, std::string_view text) {
  switch (type) {
    case SQLITE_INTEGER:
      return {Cell::Kind::Integer, integer, 0, {}};
    case SQLITE_FLOAT:
      return {Cell::Kind::Real, 0, real, {}};
    case SQLITE_TEXT:
      return {Cell::Kind::Text, 0, 0, text};
    case SQLITE_NULL:
      return {};
    default:
      return {Cell::Kind::Other, 0, 0, {}};
  }
}

}  // namespace

// Fills the whole span whatever the row's width: cells past the last column, or all of them when
// off a row, are left as default cells.
void SqliteRows::cells(std::span<Cell> out) const {
  if (keeping_ || state_ != State::OnRow) {
    std::fill(out.begin(), out.end(), Cell{});
    for (std::size_t c = 0; keeping_ && c < out.size(); ++c) {
      if (const KeptCell* cell = kept(static_cast<int>(c))) {
        out[c] = cellOf(cell->type, cell->integer, cell->real, cell->text);
      }
    }
    return;
  }
  // One call per column: the value read through its own accessors, which
  // neither convert it nor go through the statement again.
  sqlite3_stmt* handle = statement_->handle;
  const std::size_t count = std::min(out.size(), static_cast<std::size_t>(sqlite3_column_count(handle)));
  for (std::size_t c = 0; c < count; ++c) {
    sqlite3_value* value = sqlite3_column_value(handle, static_cast<int>(c));
    const int type = sqlite3_value_type(value);
    switch (type) {
      case SQLITE_INTEGER:
        out[c] = cellOf(type, sqlite3_value_int64(value), 0, {});
        break;
      case SQLITE_FLOAT:
        out[c] = cellOf(type, 0, sqlite3_value_double(value), {});
        break;
      case SQLITE_TEXT: {
        // The text is asked for before its length, so the byte count is that of the UTF-8 form.
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        out[c] = cellOf(type, 0, 0, std::string_view(data, static_cast<std::size_t>(sqlite3_value_bytes(value))));
        break;
      }
      default:
        out[c] = cellOf(type, 0, 0, {});
    }
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), Cell{});
}

}  // namespace velt1::db
