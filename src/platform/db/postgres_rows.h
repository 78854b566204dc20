// The rows of a PostgreSQL statement: a server-side cursor read one batch at
// a time, or the whole result of a statement that is not a SELECT. Values
// read as on SQLite where they can: DATE columns as yyyymmdd text or
// integers; booleans as 1 and 0 through integer() and real() (their text is
// PostgreSQL's "t" and "f").
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/postgres_pipeline.h"

namespace velt1::db {

class PostgresConnection;

class PostgresRows final : public Rows {
 public:
  // A cursor declared at transaction depth `depth` with its first batch.
  PostgresRows(PostgresConnection* owner, std::string cursor, int depth, PgResult first);
  // A complete result.
  PostgresRows(PostgresConnection* owner, PgResult result);
  explicit PostgresRows(DbError error) : error_(std::move(error)) {}
  ~PostgresRows() override;
  PostgresRows(const PostgresRows&) = delete;
  PostgresRows& operator=(const PostgresRows&) = delete;

  bool next() override;
  int columnCount() const override;
  std::string columnName(int column) const override;
  bool isNull(int column) const override;
  std::string text(int column) const override;
  std::int64_t integer(int column) const override;
  double real(int column) const override;
  std::int32_t date(int column) const override;
  void cells(std::span<Cell> out) const override;
  const DbError& error() const override { return error_; }

  // Bookkeeping by the connection. The cursor belongs to a transaction level
  // (0: held outside transactions); when that level ends the server has
  // closed it, and the rows end after the batch in hand.
  bool hasCursor() const { return !cursor_.empty() && !lost_; }
  int cursorDepth() const { return depth_; }
  void setCursorDepth(int depth) { depth_ = depth; }
  void cursorLost();
  void detach();
  // A batch read ahead (or its failure), held until the reader needs it.
  void holdAhead(PgResult batch, DbError error);
  bool takeAhead(PgResult& batch, DbError& error);

 private:
  enum class Kind : char { Other, Date, Bool };

  void adopt(PgResult batch);
  void dropAhead();
  void finishCursor();
  const char* raw(int column) const;
  // The column's text as the server sent it; empty for NULL.
  std::string_view view(int column) const;

  PostgresConnection* owner_ = nullptr;
  std::string cursor_;
  int depth_ = 0;
  bool more_ = false;
  bool lost_ = false;
  bool refetched_ = false;
  PgResult batch_;
  bool aheadHeld_ = false;
  PgResult ahead_;
  DbError aheadError_;
  int batchRows_ = 0;
  int row_ = -1;
  std::vector<Kind> kinds_;
  DbError error_;
};

}  // namespace velt1::db
