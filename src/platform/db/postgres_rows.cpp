/*
 * Serves rows from the batch in hand and, when that runs out, asks the owning connection for
 * another, until a batch that is not full shows the cursor has ended. next() moves the row index
 * and drives adopt(), which replaces the batch and resets the position; the column readers all
 * work on that batch and row. Column kinds, taken from the first batch, decide how dates and
 * booleans convert. The destructor closes a cursor still open and has the owner forget this
 * object, unless detach() has already cut the link.
 */
#include "platform/db/postgres_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/db/engine_support.h"
#include "platform/db/postgres_connection.h"

namespace velt1::db {
namespace {

// PostgreSQL gives its built-in types fixed numbers, so they can be compared with PQftype without
// a catalog query.
constexpr Oid kBoolOid = 16;
constexpr Oid kDateOid = 1082;

// "2024-03-15" as "20240315"; other texts (infinity) as they are.
std::string compactDate(std::string_view iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::string(iso);
  std::string out;
  out.reserve(8);
  out.append(iso.substr(0, 4)).append(iso.substr(5, 2)).append(iso.substr(8, 2));
  return out;
}

double parseReal(std::string_view text) {
  double value = 0;
  const char* begin = text.data();
  // from_chars rejects a leading plus sign, so it is stepped over. Text that does not parse leaves
  // the value at 0.
  if (!text.empty() && text.front() == '+') ++begin;
  std::from_chars(begin, text.data() + text.size(), value);
  return value;
}

// The whole text must be an integer to be taken directly. "12.7" stops at the point, is read again
// as a real and truncates to 12; "1e3" becomes 1000 the same way.
std::int64_t parseInteger(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size()) return value;
  // A numeric or floating value: truncated, as SQLite reads a REAL as integer.
  const double real = parseReal(text);
  if (std::isnan(real)) return 0;
  // Casting a double outside the 64-bit range is undefined, so values near either end are pinned
  // to the limits before the cast.
  if (real >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (real <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(real);
}

}  // namespace

PostgresRows::PostgresRows(PostgresConnection* owner, std::string cursor, int depth, PgResult first)
    : owner_(owner), cursor_(std::move(cursor)), depth_(depth) {
  adopt(std::move(first));
}

PostgresRows::PostgresRows(PostgresConnection* owner, PgResult result) : owner_(owner) {
  adopt(std::move(result));
}

PostgresRows::~PostgresRows() {
  // The cursor is closed while the owner is still known; after detach() neither step does
  // anything.
  finishCursor();
  if (owner_ != nullptr) owner_->forget(this);
}

void PostgresRows::detach() {
  owner_ = nullptr;
  // With no cursor name and more_ false, next() still serves the batch in hand and then ends
  // without an error.
  cursor_.clear();
  more_ = false;
  dropAhead();
}

// The cursor went with its level: the rows end after the batch in hand, and
// a batch read ahead is dropped.
void PostgresRows::cursorLost() {
  // more_ is left as it is, so next() can tell a read cut short, which is an error, from one whose
  // last batch was already here.
  lost_ = true;
  dropAhead();
}

void PostgresRows::dropAhead() {
  aheadHeld_ = false;
  ahead_.reset();
  aheadError_ = {};
}

void PostgresRows::holdAhead(PgResult batch, DbError error) {
  aheadHeld_ = true;
  ahead_ = std::move(batch);
  aheadError_ = std::move(error);
}

bool PostgresRows::takeAhead(PgResult& batch, DbError& error) {
  // False means nothing was read ahead. A held failure also returns true, so the caller must check
  // the error before using the batch.
  if (!aheadHeld_) return false;
  aheadHeld_ = false;
  batch = std::move(ahead_);
  error = std::move(aheadError_);
  return true;
}

void PostgresRows::adopt(PgResult batch) {
  batch_ = std::move(batch);
  batchRows_ = batch_ ? PQntuples(batch_.get()) : 0;
  row_ = -1;
  // A full batch may have more behind it. When the row count is an exact multiple of the batch
  // size, one further fetch comes back empty and ends the read.
  more_ = !cursor_.empty() && batchRows_ == PostgresConnection::kFetchBatch;
  // Column types stay the same for the life of a cursor, so later batches reuse the kinds already
  // found.
  if (!kinds_.empty() || !batch_) return;
  kinds_.resize(static_cast<std::size_t>(PQnfields(batch_.get())), Kind::Other);
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    const Oid type = PQftype(batch_.get(), static_cast<int>(i));
    if (type == kDateOid) kinds_[i] = Kind::Date;
    else if (type == kBoolOid) kinds_[i] = Kind::Bool;
  }
}

void PostgresRows::finishCursor() {
  if (!cursor_.empty() && owner_ != nullptr && !lost_) owner_->closeCursor(cursor_, depth_, refetched_ || more_);
  // Clearing the name makes a second call harmless: next() may finish the cursor before the
  // destructor does.
  cursor_.clear();
  more_ = false;
}

bool PostgresRows::next() {
  if (row_ + 1 < batchRows_) {
    ++row_;
    return true;
  }
  // Parks the index past the last row, so the column readers give null or empty values once the
  // rows have ended.
  row_ = batchRows_;
  if (more_ && lost_) {
    error_ = detail::engineError("34000", "el cursor se cerró al terminar su transacción");
  } else if (more_ && owner_ != nullptr) {
    PgResult batch;
    const DbError error = owner_->fetch(*this, cursor_, batch);
    if (!error.ok()) {
      error_ = error;
    } else {
      refetched_ = true;
      adopt(std::move(batch));
      if (batchRows_ > 0) {
        row_ = 0;
        return true;
      }
    }
  }
  finishCursor();
  return false;
}

const char* PostgresRows::raw(int column) const {
  if (!batch_ || row_ < 0 || row_ >= batchRows_ || column < 0 || column >= PQnfields(batch_.get())) {
    return nullptr;
  }
  if (PQgetisnull(batch_.get(), row_, column)) return nullptr;
  return PQgetvalue(batch_.get(), row_, column);
}

int PostgresRows::columnCount() const { return batch_ ? PQnfields(batch_.get()) : 0; }

std::string PostgresRows::columnName(int column) const {
  if (!batch_ || column < 0 || column >= PQnfields(batch_.get())) return {};
  return PQfname(batch_.get(), column);
}

bool PostgresRows::isNull(int column) const { return raw(column) == nullptr; }

// The view points into the current batch and dies when next() replaces it.
std::string_view PostgresRows::view(int column) const {
  const char* value = raw(column);
  if (value == nullptr) return {};
  return {value, static_cast<std::size_t>(PQgetlength(batch_.get(), row_, column))};
}

std::string PostgresRows::text(int column) const {
  const std::string_view text = view(column);
  // Also guards the lookup below: a column out of range yields an empty view and never reaches
  // kinds_.
  if (text.empty()) return {};
  if (kinds_[static_cast<std::size_t>(column)] == Kind::Date) return compactDate(text);
  return std::string(text);
}

// A date's text reads as its yyyymmdd number, as on SQLite.
std::int64_t PostgresRows::integer(int column) const {
  if (raw(column) == nullptr) return 0;
  const Kind kind = kinds_[static_cast<std::size_t>(column)];
  if (kind == Kind::Bool) return raw(column)[0] == 't' ? 1 : 0;
  // "2024-03-15" is compacted to "20240315" and then parsed to 20240315; parsing the raw text
  // would stop at the first dash.
  if (kind == Kind::Date) return parseInteger(text(column));
  return parseInteger(view(column));
}

double PostgresRows::real(int column) const {
  if (raw(column) == nullptr) return 0;
  const Kind kind = kinds_[static_cast<std::size_t>(column)];
  if (kind == Kind::Bool) return static_cast<double>(integer(column));
  if (kind == Kind::Date) return parseReal(text(column));
  return parseReal(view(column));
}

void PostgresRows::cells(std::span<Cell> out) const {
  // Clearing first leaves NULLs, and cells beyond the result's columns, in their default state.
  std::fill(out.begin(), out.end(), Cell{});
  if (!batch_ || row_ < 0 || row_ >= batchRows_) return;
  // A rebuild loads its lines by the million: each value is asked of the
  // result once.
  const PGresult* result = batch_.get();
  const std::size_t count = std::min(out.size(), static_cast<std::size_t>(PQnfields(result)));
  for (std::size_t c = 0; c < count; ++c) {
    const int column = static_cast<int>(c);
    if (PQgetisnull(result, row_, column)) continue;
    // Dates and booleans read through their own conversions; every other
    // value is its text.
    if (kinds_[c] != Kind::Other) {
      out[c].kind = Cell::Kind::Other;
    } else {
      // The cell borrows the batch's memory, so it must be used before the next call to next().
      out[c] = {Cell::Kind::Text, 0, 0,
                {PQgetvalue(result, row_, column), static_cast<std::size_t>(PQgetlength(result, row_, column))}};
    }
  }
}

std::int32_t PostgresRows::date(int column) const {
  const char* value = raw(column);
  return value == nullptr ? 0 : detail::dateOfText(value);
}

}  // namespace velt1::db
