// The rows of one SQLite statement, stepped as they are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/sqlite_statements.h"

namespace velt1::db {

class SqliteConnection;

class SqliteRows final : public Rows {
 public:
  // Steps to the first row at once, so a failing query shows in error()
  // before the first next().
  // `bound` holds the values bound to the statement in place.
  SqliteRows(SqliteConnection* owner, SqliteStatement* statement, std::vector<Value> bound = {});
  explicit SqliteRows(DbError error) : error_(std::move(error)) {}
  ~SqliteRows() override;
  SqliteRows(const SqliteRows&) = delete;
  SqliteRows& operator=(const SqliteRows&) = delete;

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

  // The connection is closing: the statement goes back now.
  void detach();
  // The statement's snapshot must end (a write is about to begin): the rows
  // not yet read are read now and kept, and the statement goes back.
  void keepRest();

 private:
  enum class State { FirstRow, OnRow, End };
  struct KeptCell {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
  };
  using KeptRow = std::vector<KeptCell>;

  void advance();
  bool onRow(int column) const;

  KeptRow rowNow() const;
  std::string realText(int column) const;
  int typeOf(int column) const;
  const KeptCell* kept(int column) const;

  SqliteConnection* owner_ = nullptr;
  SqliteStatement* statement_ = nullptr;
  std::vector<Value> bound_;
  State state_ = State::End;
  DbError error_;
  // After keepRest: the column names, the current row and those to come.
  bool keeping_ = false;
  std::vector<std::string> names_;
  KeptRow current_;
  // (A vector read from the front: a deque would allocate for every page.)
  std::vector<KeptRow> ahead_;
  std::size_t aheadRead_ = 0;
  // The engine's text of REAL values met in each column, by their bits: a
  // column of repeated numbers read as text is converted once per value.
  struct RealText {
    std::uint64_t bits = 0;
    bool held = false;
    std::string text;
  };
  static constexpr std::size_t kRealTextsPerColumn = 8;  // the top three bits of a hash
  mutable std::vector<RealText> realTexts_;
};

}  // namespace velt1::db
