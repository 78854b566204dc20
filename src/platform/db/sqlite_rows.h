// The rows of one SQLite statement, stepped as they are read.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/sqlite_statements.h"

namespace velt1::db {

class SqliteConnection;

class SqliteRows final : public Rows {
 public:
  // Steps to the first row at once, so a failing query shows in error()
  // before the first next().
  SqliteRows(SqliteConnection* owner, SqliteStatement* statement);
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
  const DbError& error() const override { return error_; }

  // The connection is closing: the statement goes back now.
  void detach();

 private:
  enum class State { FirstRow, OnRow, End };

  void advance();
  bool onRow(int column) const;

  SqliteConnection* owner_ = nullptr;
  SqliteStatement* statement_ = nullptr;
  State state_ = State::End;
  DbError error_;
};

}  // namespace velt1::db
