// One connection to SQLite or PostgreSQL, through their C libraries.
//
// SQL text is sent as composed (the procedures build it with sqlLiteral);
// values written by table managers go as bound parameters. Text that is not
// valid UTF-8 or holds a NUL is never sent: such a statement answers Refused.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/result.h"
#include "platform/db/value.h"

namespace velt1::db {

// One value of the current row as the engine holds it, read without a copy:
// its text stays valid until the rows move on. Other stands for a value the
// typed readers of Rows must convert (a date, a boolean, a blob).
struct Cell {
  enum class Kind : std::uint8_t { Null, Integer, Real, Text, Other };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  double real = 0;
  std::string_view text;
};

// The rows of a query, read forwards. On PostgreSQL a SELECT is read through a
// server-side cursor some hundreds of rows at a time, so memory stays flat and
// other statements may run on the same connection between rows.
class Rows {
 public:
  virtual ~Rows() = default;
  // Moves to the next row; false at the end or on an error (see error()).
  virtual bool next() = 0;
  virtual int columnCount() const = 0;
  virtual std::string columnName(int column) const = 0;
  virtual bool isNull(int column) const = 0;
  // Column values of the current row, converted as asked: NULL reads as
  // empty text, 0 or no date. A DATE column's text is yyyymmdd on both
  // engines.
  virtual std::string text(int column) const = 0;
  virtual std::int64_t integer(int column) const = 0;
  virtual double real(int column) const = 0;
  // A DATE column (yyyymmdd on SQLite, an ISO date on PostgreSQL) as a
  // run-time day number, 0 for none.
  virtual std::int32_t date(int column) const = 0;
  // The first out.size() columns of the current row in one call (a record
  // buffer is read so); columns past the row's read as Null.
  virtual void cells(std::span<Cell> out) const = 0;
  virtual const DbError& error() const = 0;
};

// A short read sent with others in one go (see Connection::read).
struct Read {
  std::string_view sql;
  std::span<const Value> params;
};

// What a connection has sent: statements, and the round trips they took
// where the engine is across a network (0 on SQLite).
struct Traffic {
  std::uint64_t roundTrips = 0;
  std::uint64_t statements = 0;
};

struct ConnectOptions {
  // How long an ordinary statement waits for a lock before it fails busy
  // (SQLite's busy timeout, PostgreSQL's lock_timeout).
  std::chrono::milliseconds busyTimeout{5000};
};

class Connection {
 public:
  virtual ~Connection() = default;

  // url: "sqlite:PATH" or a PostgreSQL URL/conninfo ("postgresql://…" or
  // "host=… dbname=…"). On failure answers null and fills error; the error
  // never carries a password.
  static std::unique_ptr<Connection> open(const std::string& url, DbError& error,
                                          const ConnectOptions& options = {});

  virtual const Dialect& dialect() const = 0;

  // A statement that returns no rows (DDL, INSERT, UPDATE, DELETE). Every
  // call takes one statement: a text with two is an error on both engines.
  // Parameters are written $1, $2, … in the SQL text.
  // rowsAffected receives the count of changed rows when given.
  virtual DbError execute(std::string_view sql, std::span<const Value> params = {},
                          std::int64_t* rowsAffected = nullptr) = 0;

  // A statement that returns rows. Never null; a failure shows in error()
  // (already on return when the statement does not start) and next()
  // answers false.
  virtual std::unique_ptr<Rows> query(std::string_view sql, std::span<const Value> params = {}) = 0;
  // A SELECT whose rows are bounded by its LIMIT (a keyed page): read whole
  // in one round trip, its plan kept (PostgreSQL: a prepared statement, no
  // cursor).
  virtual std::unique_ptr<Rows> queryPage(std::string_view sql, std::span<const Value> params) {
    return query(sql, params);
  }

  // Short reads (keyed reads, sums, the few rows of one combination): each
  // statement is prepared once and its whole result comes back at once; on
  // PostgreSQL all of them in one round trip, with no cursor and no
  // savepoint, so a failed one inside a transaction spoils the transaction
  // up to its innermost level, which the caller then rolls back. One Rows
  // per read, in order.
  virtual std::vector<std::unique_ptr<Rows>> read(std::span<const Read> reads) = 0;
  std::unique_ptr<Rows> read(std::string_view sql, std::span<const Value> params = {}) {
    const Read one{sql, params};
    return std::move(read(std::span<const Read>(&one, 1)).front());
  }

  // A write whose outcome can wait (an upsert closing a recomputation):
  // inside a transaction on PostgreSQL it travels with the connection's next
  // statement or the end of the level, and a failure is answered by that
  // call; the values are copied. Elsewhere it runs at once.
  virtual DbError executeDeferred(std::string_view sql, std::span<const Value> params) = 0;

  // INSERT … RETURNING the identity column: answers the new row's number.
  virtual DbError insertReturning(std::string_view sql, std::span<const Value> params,
                                  std::int64_t& identity) = 0;
  // insertReturning with a short read sent in its round trip, after the
  // insert's savepoint: `after` answers the read's rows as read() would (a
  // failed read spoils the transaction), null when the insert failed or the
  // engine does not send them together (here: outside a transaction or on
  // SQLite, where only the insert runs).
  virtual DbError insertReturningThenRead(std::string_view sql, std::span<const Value> params,
                                          std::int64_t& identity, const Read& then, std::unique_ptr<Rows>& after) {
    (void)then;
    after.reset();
    return insertReturning(sql, params, identity);
  }

  // execute with a short read sent in its round trip, after the statement's
  // savepoint, as insertReturningThenRead sends its read: `after` null when
  // the statement failed or the engine does not send them together (then
  // only the statement runs).
  virtual DbError executeThenRead(std::string_view sql, std::span<const Value> params, const Read& then,
                                  std::unique_ptr<Rows>& after) {
    (void)then;
    after.reset();
    return execute(sql, params);
  }

  // Transactions. begin() opens a transaction that will write over the named
  // tables, waiting at most `timeout` for every lock it takes: SQLite takes
  // the file's write lock now (BEGIN IMMEDIATE); PostgreSQL locks the rows
  // the transaction touches as it goes, plus what lockKeys and lockTables
  // ask for. A lock not granted within the timeout answers Busy. Inside a
  // transaction each statement runs under a savepoint, so a failed one is
  // reported and the transaction goes on. A begin inside a transaction
  // opens a nested level (a savepoint) under the outer level's timeout;
  // commit and rollback close the innermost level.
  virtual DbError begin(std::span<const std::string> tables, std::chrono::milliseconds timeout) = 0;
  // Inside a transaction, for work that stops at its first failed write: to
  // the end of the innermost level, and in the levels opened inside it, a
  // write (execute, insertReturning, executeThenRead …) runs with no
  // savepoint of its own on PostgreSQL, so a failed one spoils the
  // transaction up to its innermost level, as a failed short read does, and
  // the caller rolls that level back. Cursor queries keep their savepoint.
  // SQLite undoes a failed statement by itself: nothing changes there.
  virtual void writesSpoilLevel() {}
  // Inside a transaction: locks on keys of a table's rows (a balance
  // combination of SAI), held to its end, so two transactions that name the
  // same key run one after the other. PostgreSQL: advisory locks, taken in
  // one fixed order, none for a table held whole; SQLite: nothing more, the
  // file's write lock already serialises writers.
  virtual DbError lockKeys(std::string_view table, std::span<const std::string> keys) = 0;
  // Inside a transaction: lockKeys and then read, together. On PostgreSQL
  // the locks travel in the reads' round trip with no savepoint of their
  // own, so a lock not granted spoils the transaction up to its innermost
  // level, which the caller then rolls back. `locked` answers the locks;
  // when they failed no read ran and every Rows answers that failure.
  virtual std::vector<std::unique_ptr<Rows>> lockAndRead(std::string_view table, std::span<const std::string> keys,
                                                         std::span<const Read> reads, DbError& locked);
  // Inside a transaction: whole tables for work that rewrites them (a
  // rebuild): PostgreSQL LOCK TABLE … IN EXCLUSIVE MODE; SQLite nothing more.
  virtual DbError lockTables(std::span<const std::string> tables) = 0;
  virtual DbError commit() = 0;
  virtual DbError rollback() = 0;
  virtual int transactionDepth() const = 0;

  // Rows fetched from the engine since the connection opened (for tests and
  // benchmarks: a keyed page must cost the same on any table size).
  virtual std::uint64_t rowsFetched() const = 0;
  virtual Traffic traffic() const = 0;
};

}  // namespace velt1::db
