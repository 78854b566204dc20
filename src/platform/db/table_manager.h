// A table manager: reads and writes one declared table through the record
// buffer it is bound to.
//
// Ordered reads walk a key with keyset SQL, a page at a time from the last row
// read, so opening, scrolling and locating cost the same on a hundred rows
// and on ten million. The SQL property sends a composed statement; its rows
// are then read with next() into the buffer by column position.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/level.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace velt1::db {

enum class Direction { Forward, Backward };

// One column of an ordered read: its place in the table's declaration.
struct OrderColumn {
  int column = 0;
  bool descending = false;
  friend bool operator==(const OrderColumn&, const OrderColumn&) = default;
};

// An ordered read over chosen columns, as a list pages through its view: the
// rows whose `equal` columns hold their values and that pass `filter`, from
// `position` on, in `order` (read forwards) or its reverse (backwards).
struct WalkPlan {
  // The identifying columns are appended when missing, so no two rows tie
  // and a walk can go on after any row it read.
  std::vector<OrderColumn> order;
  std::vector<std::pair<int, Value>> equal;
  // An SQL condition ANDed to the range, in SQL notation; values in it are
  // literals (see sqlLiteral).
  std::string filter;
  // Values of the first order columns. Forward, the walk begins at the
  // first row at (inclusive) or after them; backward, at the last row at or
  // before them. Empty: the first (last) row of the range.
  std::vector<Value> position;
  bool inclusive = true;
  Direction direction = Direction::Forward;
  // Rows per statement; 0 lets pages grow as set() does.
  int pageRows = 0;
  // Where the rows are read from: empty for the table itself, else an SQL
  // table expression with the table's columns in their declared order (a
  // derived table named as the table, or a view).
  std::string source;
};

class TableManager {
 public:
  TableManager(const TableDef& table, void* record);
  ~TableManager();
  TableManager(const TableManager&) = delete;
  TableManager& operator=(const TableManager&) = delete;

  const TableDef& table() const { return table_; }
  void* record() { return record_; }
  const void* record() const { return record_; }

  // Open and close are counted: the table is open while any user holds it.
  Level open();
  void close();
  bool isOpen() const { return openCount_ > 0; }

  void clearRecord() { table_.clearRecord(record_); }

  // Keyed read of the row whose key columns equal the buffer's. fetch reports
  // a failure through the thread's error reporter; tryFetch is quiet. A row
  // not found answers Notify and leaves the buffer as it was.
  Level fetch(const KeyDef& key);
  Level tryFetch(const KeyDef& key);
  Level fetch(std::string_view keyName);
  Level tryFetch(std::string_view keyName);

  // tryFetch in two halves, for a keyed read sent together with other reads
  // in one round trip: the statement tryFetch sends for the buffer's key
  // values in `dialect`, and its rows taken as tryFetch takes them.
  struct KeyedStatement {
    std::string sql;
    std::vector<Value> params;
  };
  KeyedStatement keyedStatement(const KeyDef& key, const Dialect& dialect) const;
  Level takeKeyed(Rows& rows, bool report = false);

  // Positions an ordered read on key: next() then reads from the first row
  // at or after (Forward) or at or before (Backward) the buffer's key values.
  // The first `fixedColumns` key columns form a range: only rows equal to the
  // buffer's values in them are read. With fromStart the walk begins at the
  // first row of the range instead of the buffer's position.
  void set(const KeyDef& key, Direction direction = Direction::Forward, int fixedColumns = 0,
           bool fromStart = false);
  // Positions an ordered read over chosen columns (see WalkPlan); next()
  // then reads its rows.
  void walk(WalkPlan&& plan);
  void walk(const WalkPlan& plan);
  // `order` with the identifying columns appended where missing: the order
  // walk() follows, whose values in a row are a position to go on from.
  std::vector<OrderColumn> totalOrder(std::vector<OrderColumn> order) const;
  // The next row of the ordered read or of the SQL property's result into the
  // buffer; Notify at the end.
  Level next();
  // Counts the reads begun (walks, SQL statements) and those a close ended:
  // a caller reading row by row sees whether anything else read with the
  // manager in between.
  std::uint64_t readsBegun() const { return readsBegun_; }
  // The row in the buffer becomes the one update and remove act on, as if
  // just read: for a row image put back into the buffer (a list's choice).
  void rememberRecord() { rememberRow(); }
  // True while a row read (or written) stands as the one update and remove
  // act on.
  bool hasRowRead() const { return identityKept_ || !rowIdentity_.empty(); }
  // The SQL property: sends a composed statement. A statement that returns
  // rows is then read with next(). Answers Fatal when it failed or was refused.
  Level sql(std::string_view statement);
  // Ends the SQL property's result before its last row, so the engine lets
  // go of it (on SQLite an unfinished result keeps its read snapshot).
  void endSql();
  // The next row of the SQL property's result handed to `take` instead of
  // the buffer, for a pass over many rows that reads a few columns of each;
  // the end and a failure answer as next() answers them.
  Level nextSqlRow(const std::function<void(const Rows&)>& take);

  // Writing. insert reads the database's number back into the identity
  // column (a number set beforehand is kept); update and remove act on the
  // row last read, found by its identity or, without one, by its first unique
  // key as it was read.
  Level insert();
  // insert of each record in turn, each taking its number, the buffer left
  // at the last; on PostgreSQL, for a table with identity, in one
  // statement, so that a failure inserts none of them. One by one
  // elsewhere, up to the first failure.
  Level insertAll(std::span<void* const> records);
  Level update();
  Level remove();
  // insert, with the keyed read of the row written sent in its round trip
  // where the engine allows it (PostgreSQL, inside a transaction); then
  // takeInserted(key) answers what tryFetch(key) would, without a round trip
  // of its own, as long as nothing was sent in between. `key` is unique and
  // ends with the identity; otherwise takeInserted is tryFetch.
  Level insertReadingBack(const KeyDef& key);
  Level takeInserted(const KeyDef& key);

  const DbError& lastError() const { return error_; }
  // Error text, code and engine message of the last failure, as the run-time
  // reports them after a failed operation.
  std::string errorText() const { return error_.text; }
  std::string errorCode() const { return error_.code; }
  std::string fileError() const { return error_.fileError; }

  // Rows read from the engine by this manager (keyed pages and SQL results).
  std::uint64_t rowsRead() const { return rowsRead_; }
  // Rows per keyed page; a page grows from the first size up to the last as a
  // walk goes on, so a list's first screen is cheap and a long pass is fast.
  static constexpr int kFirstPage = 50;
  static constexpr int kLargestPage = 1000;

 private:
  struct Walk;
  struct ReadBack;

  Level fail(const DbError& error, bool report, std::string_view operation);
  Connection* connection();
  Level readKeyed(const KeyDef& key, bool report);
  Level insertWith(const KeyDef* readBack);
  // The read-back statement of key for the buffer, when key allows one.
  bool prepareReadBack(const KeyDef& key, const Dialect& dialect);
  void startWalk();
  void settleWalk();
  Level nextKeyed();
  Level nextSql();
  Level sqlEnded();
  Level takeRow(const Rows& rows);
  void rememberRow();
  // The row identity taken out of the kept row, when it is there.
  void takeKeptIdentity();
  std::vector<Value> keyValues(const std::vector<int>& columns) const;
  std::string rowIdentityCondition(std::vector<Value>& params) const;
  // The walk's next statement (walk_statement.cpp): its text, kept by shape,
  // and its values.
  const std::string& walkStatement(const Dialect& dialect, std::vector<Value>& params);
  std::string walkCondition(const WalkPlan& plan, std::vector<Value>& params, const Dialect& dialect) const;
  std::string positionCondition(const WalkPlan& plan, std::vector<Value>& params, const Dialect& dialect) const;
  void walkShape(const WalkPlan& plan, const Dialect& dialect, int pageSize, std::string& shape) const;
  void walkValues(const WalkPlan& plan, std::vector<Value>& params) const;
  const WalkPlan& walkPlan() const;
  int walkPageSize() const;
  static constexpr std::size_t kWalkTextsKept = 32;

  const TableDef& table_;
  void* record_;
  // The identity, else the first unique key, else every column.
  std::vector<int> identifying_;
  int openCount_ = 0;
  DbError error_;
  std::uint64_t rowsRead_ = 0;
  std::uint64_t readsBegun_ = 0;
  std::unique_ptr<Walk> walk_;
  std::unique_ptr<Rows> sqlRows_;
  // Identity, or first unique key values, of the row last read: the row
  // that update and remove act on.
  std::vector<Value> rowIdentity_;
  // A table without a unique key is identified by every column: its row is
  // kept whole as it was read (a copy of the buffer, cheaper than a value
  // per column), and the values are taken from it when a write needs them.
  void* keptRow_ = nullptr;
  bool identityKept_ = false;
  // Walk statement texts by shape, composed once each.
  std::unordered_map<std::string, std::string> walkTexts_;
  std::string walkShapeHeld_;  // the last shape looked up, kept for its buffer
  // The insert's text without and with the identity column, composed once.
  std::string insertTexts_[2];
  // insertAll's text by number of rows.
  std::map<std::size_t, std::string> insertAllTexts_;
  std::unique_ptr<ReadBack> readBack_;
};

// Receives the failures that reporting operations (fetch, next, insert,
// update, remove, sql) meet; set per thread by the error manager in force.
using ErrorReporter =
    std::function<void(const TableDef& table, std::string_view operation, const DbError& error)>;
void setThreadErrorReporter(ErrorReporter reporter);

// The number the database gave the last row that this thread inserted into
// a table (by prefix); 0 when none.
std::int64_t lastIdentity(std::string_view table);

}  // namespace velt1::db
