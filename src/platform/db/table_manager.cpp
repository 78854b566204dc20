/*
 * Reads and writes the rows of one table through a single record buffer owned by the caller. Keyed
 * reads, ordered walks and free SQL all load the buffer through takeRow, which also remembers what
 * identifies the row; update and remove find the row by that memory, not by the buffer's present
 * values. A walk and a free SQL read exclude each other, since starting one drops the other, and
 * next() serves the one in progress. Outcomes come back as a Level, with the detail in error_:
 * Benign for success, Notify for no row, Fatal for a failure.
 */
#include "platform/db/table_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/read_back.h"
#include "platform/db/record_sql.h"

namespace velt1::db {
namespace {

// Both are kept per thread: a reporter set, or a number generated, in one thread is not seen by
// another.
thread_local ErrorReporter threadReporter;
thread_local std::map<std::string, std::int64_t, std::less<>> identities;

// Appends the value and returns its number, so placeholders must be made in the order they are to
// be numbered: with two values already held, the next is "$3".
std::string placeholder(std::vector<Value>& params, Value value) {
  params.push_back(std::move(value));
  return fmt::format("${}", params.size());
}

// Column positions of a key, by program name.
std::vector<int> keyColumns(const TableDef& table, const KeyDef& key) {
  std::vector<int> columns;
  for (std::string_view name : key.columns) columns.push_back(table.columnIndex(name));
  return columns;
}

// The columns that identify one row: the identity, else the first unique key.
std::vector<int> identifyingColumns(const TableDef& table) {
  if (table.identity >= 0) return {table.identity};
  for (const KeyDef& key : table.keys) {
    if (key.unique) return keyColumns(table, key);
  }
  std::vector<int> all(table.columns.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return all;
}

DbError noRowRead() { return {Status::Error, "No hay registro leido", "", ""}; }

}  // namespace

// An ordered read in progress: what it reads (its plan, with the total
// order) and where it stands: the page being read and the position after
// the last row read.
struct TableManager::Walk {
  WalkPlan plan;
  std::unique_ptr<Rows> page;
  int pageSize = kFirstPage;
  int rowsInPage = 0;
  bool pageFull = false;  // the page's last row read, its statement ended
  // The values of the statement sent, kept for their buffer.
  std::vector<Value> params;
};

const WalkPlan& TableManager::walkPlan() const { return walk_->plan; }
int TableManager::walkPageSize() const { return walk_->pageSize; }

TableManager::TableManager(const TableDef& table, void* record)
    : table_(table), record_(record), identifying_(identifyingColumns(table)) {}
// keptRow_ exists only if the table's copier made it, so the copier also destroys it.
TableManager::~TableManager() {
  if (keptRow_ != nullptr) table_.copier.destroy(keptRow_);
}

Level TableManager::open() {
  ++openCount_;
  return Level::Benign;
}

// Opens are counted: only the close that matches the first open drops the reads in progress. A
// close without an open does nothing.
void TableManager::close() {
  if (openCount_ > 0 && --openCount_ == 0) {
    walk_.reset();
    sqlRows_.reset();
    ++readsBegun_;
  }
}

// On failure the reason is left in error_, which the callers then pass on to fail.
Connection* TableManager::connection() {
  DbError error;
  Connection* conn = threadConnection(error);
  if (conn == nullptr) error_ = error;
  return conn;
}

// error_ is set even when report is false, so a quiet read can still be asked why it failed.
Level TableManager::fail(const DbError& error, bool report, std::string_view operation) {
  error_ = error;
  if (report && threadReporter) threadReporter(table_, operation, error_);
  return Level::Fatal;
}

std::vector<Value> TableManager::keyValues(const std::vector<int>& columns) const {
  std::vector<Value> values;
  values.reserve(columns.size());
  for (int c : columns) {
    const ColumnDef& column = table_.columns[static_cast<std::size_t>(c)];
    values.push_back(column.access.get(record_, column.type));
  }
  return values;
}

// The condition that finds the row last read, by the values it was read with.
std::string TableManager::rowIdentityCondition(std::vector<Value>& params) const {
  std::string where;
  const std::vector<int>& ids = identifying_;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!where.empty()) where += " AND ";
    where += fmt::format("{} = {}", table_.columns[static_cast<std::size_t>(ids[i])].sqlName,
                         placeholder(params, rowIdentity_[i]));
  }
  return where;
}

// The current row of `rows` into the buffer, column by column in declared
// order (a statement may return fewer columns, or more, as a join does).
Level TableManager::takeRow(const Rows& rows) {
  ++rowsRead_;
  table_.readRecord(record_, rows);
  rememberRow();
  error_ = {};
  return Level::Benign;
}

// Works from the buffer, so it must run after the buffer holds the row as the database has it:
// after a read, after an insert has its number, after an update succeeds.
void TableManager::rememberRow() {
  // Most tables have an identity: its value alone, in the vector already held.
  if (table_.identity >= 0) {
    const ColumnDef& column = table_.columns[static_cast<std::size_t>(table_.identity)];
    rowIdentity_.resize(1);
    rowIdentity_.front() = column.access.get(record_, column.type);
    return;
  }
  // Without a unique key every column identifies the row: the buffer is
  // copied into the row kept (a table read row by row, WDUM, reads so);
  // without a copier, refreshed in the values already held.
  if (std::none_of(table_.keys.begin(), table_.keys.end(), [](const KeyDef& k) { return k.unique; })) {
    // Copying the whole record is put in place of building one value per column for each row read.
    // The values are drawn from the copy only when update or remove asks, through
    // takeKeptIdentity; the cleared rowIdentity_ is filled then.
    if (table_.copier.make != nullptr) {
      if (keptRow_ == nullptr) keptRow_ = table_.copier.make(record_);
      else table_.copier.assign(keptRow_, record_);
      identityKept_ = true;
      rowIdentity_.clear();
      return;
    }
    rowIdentity_.resize(table_.columns.size());
    for (std::size_t i = 0; i < table_.columns.size(); ++i) {
      const ColumnDef& column = table_.columns[i];
      rowIdentity_[i] = column.access.get(record_, column.type);
    }
    return;
  }
  rowIdentity_ = keyValues(identifying_);
}

// Turns the kept copy into comparable values, once per row read. Tables with an identity or a
// unique key never set identityKept_, so this does nothing for them.
void TableManager::takeKeptIdentity() {
  if (!identityKept_) return;
  rowIdentity_.resize(table_.columns.size());
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    const ColumnDef& column = table_.columns[i];
    rowIdentity_[i] = column.access.get(keptRow_, column.type);
  }
  identityKept_ = false;
}

Level TableManager::fetch(const KeyDef& key) { return readKeyed(key, true); }
Level TableManager::tryFetch(const KeyDef& key) { return readKeyed(key, false); }

Level TableManager::fetch(std::string_view keyName) {
  const KeyDef* key = table_.key(keyName);
  if (key == nullptr) return fail({Status::Error, "Clave no definida", "", std::string(keyName)}, true, "fetch");
  return readKeyed(*key, true);
}

// Same read as fetch, but failures are not sent to the thread's reporter.
Level TableManager::tryFetch(std::string_view keyName) {
  const KeyDef* key = table_.key(keyName);
  if (key == nullptr) return fail({Status::Error, "Clave no definida", "", std::string(keyName)}, false, "fetch");
  return readKeyed(*key, false);
}

// The key's values come from the buffer, which the caller fills beforehand. With the limit of one
// row, a key that is not unique gives just one of its rows.
TableManager::KeyedStatement TableManager::keyedStatement(const KeyDef& key, const Dialect& dialect) const {
  KeyedStatement statement;
  std::string where;
  for (int c : keyColumns(table_, key)) {
    const ColumnDef& column = table_.columns[static_cast<std::size_t>(c)];
    if (!where.empty()) where += " AND ";
    where += fmt::format("{} = {}", column.sqlName, placeholder(statement.params, column.access.get(record_, column.type)));
  }
  statement.sql = fmt::format("SELECT * FROM {} WHERE {} {}", table_.sqlName, where, dialect.limit(1));
  return statement;
}

Level TableManager::takeKeyed(Rows& rows, bool report) {
  // No row can mean a failure or an absence, so the error is checked first. When the row is absent
  // the buffer and the remembered row stay as they were.
  if (!rows.next()) {
    if (!rows.error().ok()) return fail(rows.error(), report, "fetch");
    error_ = {Status::Ok, "Registro no encontrado", "35", ""};
    return Level::Notify;
  }
  return takeRow(rows);
}

// A keyed read leaves a walk or SQL read in progress, but replaces the buffer and the remembered
// row that they share.
Level TableManager::readKeyed(const KeyDef& key, bool report) {
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, report, "fetch");
  const KeyedStatement statement = keyedStatement(key, conn->dialect());
  auto rows = conn->read(statement.sql, statement.params);
  return takeKeyed(*rows, report);
}

// Builds a walk along a key. With a key of A, B, C and fixedColumns 1, A is held to its value in
// the buffer, rows are ordered by B and C, and the walk starts at the buffer's B and C, or at the
// first row when fromStart is set.
void TableManager::set(const KeyDef& key, Direction direction, int fixedColumns, bool fromStart) {
  const std::vector<int> columns = keyColumns(table_, key);
  // A count above the key's size holds the whole key; the order then comes from the identifying
  // columns alone.
  const int fixed = std::clamp(fixedColumns, 0, static_cast<int>(columns.size()));
  WalkPlan plan;
  for (int i = 0; i < fixed; ++i) {
    const ColumnDef& column = table_.columns[static_cast<std::size_t>(columns[i])];
    plan.equal.emplace_back(columns[i], column.access.get(record_, column.type));
  }
  for (std::size_t i = static_cast<std::size_t>(fixed); i < columns.size(); ++i) plan.order.push_back({columns[i]});
  if (!fromStart) {
    // The position covers the key's own columns; the tie-breaking columns
    // start from their lowest (or highest) value, so every row of an equal
    // key is read.
    plan.position = keyValues({columns.begin() + fixed, columns.end()});
  }
  plan.direction = direction;
  walk(std::move(plan));
}

// Adds the identifying columns the order lacks, so that rows equal in the asked order still have a
// fixed sequence. Ordering by city with identity id becomes city, id; without id, a page ending
// between two rows of one city could not be continued exactly.
std::vector<OrderColumn> TableManager::totalOrder(std::vector<OrderColumn> order) const {
  for (int c : identifying_) {
    const bool present =
        std::any_of(order.begin(), order.end(), [c](const OrderColumn& o) { return o.column == c; });
    if (!present) order.push_back({c});
  }
  return order;
}

void TableManager::walk(WalkPlan&& plan) {
  startWalk();
  walk_->plan = std::move(plan);
  settleWalk();
}

// The plan is copied into the walk's own, whose buffers a list that walks
// again for every page keeps.
void TableManager::walk(const WalkPlan& plan) {
  startWalk();
  walk_->plan = plan;
  settleWalk();
}

// Ends the read in progress before the new plan is placed. sqlRows_ goes too, because next() would
// prefer it to the walk.
void TableManager::startWalk() {
  ++readsBegun_;
  sqlRows_.reset();
  // The walk's object is reused: a list walks again for every page.
  if (walk_) {
    walk_->page.reset();
    walk_->rowsInPage = 0;
    walk_->pageFull = false;
  } else {
    walk_ = std::make_unique<Walk>();
  }
}

void TableManager::settleWalk() {
  WalkPlan& plan = walk_->plan;
  // A column held to one value orders nothing.
  std::erase_if(plan.order, [&](const OrderColumn& o) {
    return std::any_of(plan.equal.begin(), plan.equal.end(), [&](const auto& e) { return e.first == o.column; });
  });
  plan.order = totalOrder(std::move(plan.order));
  // A position may cover fewer columns than the order, as set leaves it, but not more.
  if (plan.position.size() > plan.order.size()) plan.position.resize(plan.order.size());
  // A pageRows above zero fixes the size of every page; otherwise the walk starts small and
  // nextKeyed enlarges it.
  walk_->pageSize = plan.pageRows > 0 ? plan.pageRows : kFirstPage;
}

// Gives the next row of the page, or sends the statement for a further page and goes round again
// to read its first row. With pages fixed at 10 and 20 rows in all, two full pages are read, and a
// third, empty one tells the end; with 15 rows the second page comes short and ends the walk by
// itself.
Level TableManager::nextKeyed() {
  Walk& walk = *walk_;
  WalkPlan& plan = walk.plan;
  for (;;) {
    if (walk.page && walk.page->next()) {
      ++walk.rowsInPage;
      const Level level = takeRow(*walk.page);
      // A full page has no row after its last (the statement's limit): the
      // statement ends with it, so no read snapshot (SQLite) outlives it.
      if (walk.rowsInPage == walk.pageSize) {
        walk.page.reset();
        walk.pageFull = true;
      }
      return level;
    }
    // Reached when a page has run out, or was full and is already closed; the first call of a walk
    // skips this and sends the plan as it stands.
    if (walk.page || walk.pageFull) {
      if (walk.page && !walk.page->error().ok()) return fail(walk.page->error(), true, "next");
      // A page that ended before filling has no rows after it.
      if (!walk.pageFull) {
        walk.page.reset();
        error_ = {Status::Ok, "Fin de archivo", "33", ""};
        return Level::Notify;
      }
      // Continue after the last row read, over every column of the order.
      plan.position.clear();
      // The values are read from the record buffer as it stands at this call.
      for (const OrderColumn& o : plan.order) {
        const ColumnDef& column = table_.columns[static_cast<std::size_t>(o.column)];
        plan.position.push_back(column.access.get(record_, column.type));
      }
      // Excludes the row the position was taken from, which has been given already.
      plan.inclusive = false;
      // Long walks need fewer statements as they go on: each page is four times the last, up to
      // kLargestPage.
      if (plan.pageRows <= 0) walk.pageSize = std::min(walk.pageSize * 4, kLargestPage);
    }
    Connection* conn = connection();
    if (conn == nullptr) return fail(error_, true, "next");
    std::vector<Value>& params = walk.params;
    // walk.params is filled along with the text and outlives the page that was sent with it.
    const std::string& sql = walkStatement(conn->dialect(), params);
    walk.page = conn->queryPage(sql, params);
    walk.rowsInPage = 0;
    walk.pageFull = false;
    if (!walk.page->error().ok()) return fail(walk.page->error(), true, "next");
  }
}

Level TableManager::sql(std::string_view statement) {
  ++readsBegun_;
  // Both reads are dropped before the query, so a statement that fails leaves none in progress.
  walk_.reset();
  sqlRows_.reset();
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "sql");
  sqlRows_ = conn->query(statement);
  if (!sqlRows_->error().ok()) {
    // Copied because error() refers into the rows, which are destroyed on the next line.
    const DbError error = sqlRows_->error();
    sqlRows_.reset();
    return fail(error, true, "sql");
  }
  error_ = {};
  return Level::Benign;
}

void TableManager::endSql() { sqlRows_.reset(); }

// Needs sqlRows_ set. Copies the error before dropping the rows, then tells a broken read (Fatal)
// from a finished one (Notify).
Level TableManager::sqlEnded() {
  const DbError error = sqlRows_->error();
  sqlRows_.reset();
  if (!error.ok()) return fail(error, true, "next");
  error_ = {Status::Ok, "Fin de archivo", "33", ""};
  return Level::Notify;
}

Level TableManager::nextSql() {
  if (!sqlRows_->next()) return sqlEnded();
  return takeRow(*sqlRows_);
}

// Hands the row to take without touching the buffer or the remembered row, so update and remove
// still mean the row loaded before. With no SQL read in progress it acts as next(): the buffer is
// loaded and take is not called.
Level TableManager::nextSqlRow(const std::function<void(const Rows&)>& take) {
  if (!sqlRows_) return next();
  if (!sqlRows_->next()) return sqlEnded();
  ++rowsRead_;
  take(*sqlRows_);
  error_ = {};
  return Level::Benign;
}

Level TableManager::next() {
  if (sqlRows_) return nextSql();
  if (walk_) return nextKeyed();
  // With nothing being read, the answer is that of a read that has ended.
  error_ = {Status::Ok, "Fin de archivo", "33", ""};
  return Level::Notify;
}

Level TableManager::insert() { return insertWith(nullptr); }

// Inserts the buffer's record and, when readBack names a key and the conditions below hold, sends
// the read that will follow together with the insert.
Level TableManager::insertWith(const KeyDef* readBack) {
  // Rows read back for an earlier insert are dropped first, whatever becomes of this one.
  if (readBack_) readBack_->rows.reset();
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "insert");
  bool withIdentity = false;
  if (table_.identity >= 0) {
    const ColumnDef& id = table_.columns[static_cast<std::size_t>(table_.identity)];
    const Value v = id.access.get(record_, id.type);
    const auto* number = std::get_if<std::int64_t>(&v);
    // A number above zero in the identity column is kept as the writer's own; zero means the
    // database gives it.
    withIdentity = number != nullptr && *number > 0;
  }
  // The two forms of the text, with and without the identity column, are built on first use and
  // kept.
  std::string& sql = insertTexts_[withIdentity ? 1 : 0];
  if (sql.empty()) sql = insertSql(table_, withIdentity);
  const std::vector<Value> values = insertValues(table_, record_, withIdentity);
  // Without an identity no number comes back, so a plain execute is enough and readBack is not
  // used.
  if (table_.identity < 0) {
    const DbError error = conn->execute(sql, values);
    if (!error.ok()) return fail(error, true, "insert");
    rememberRow();
    error_ = {};
    return Level::Benign;
  }
  std::int64_t identity = 0;
  // A number placed by the writer is not the one the read-back looks for.
  const bool readingBack = readBack != nullptr && !withIdentity && conn->transactionDepth() > 0 &&
                           conn->dialect().kind() == EngineKind::Postgres &&
                           prepareReadBack(*readBack, conn->dialect());
  const DbError error =
      readingBack ? conn->insertReturningThenRead(sql, values, identity, {readBack_->sql, readBack_->params},
                                                  readBack_->rows)
                  : conn->insertReturning(sql, values, identity);
  if (!error.ok()) return fail(error, true, "insert");
  const ColumnDef& id = table_.columns[static_cast<std::size_t>(table_.identity)];
  // For example, when the writer places 500 and the highest number was 120, the sequence is set to
  // 500 and the next number is 501.
  if (withIdentity && conn->dialect().kind() == EngineKind::Postgres) {
    // A number placed by the writer moves the sequence past it, so the
    // database's next number cannot collide with it.
    // Unquoted names fold to lower case, and the sequence lookup takes them
    // as they are stored.
    const std::string move = fmt::format(
        "SELECT setval(pg_get_serial_sequence('{0}', '{1}'), GREATEST((SELECT MAX({1}) FROM {0}), 1))",
        lower(table_.sqlName), lower(id.sqlName));
    auto rows = conn->read(move);
    rows->next();
    if (!rows->error().ok()) return fail(rows->error(), true, "insert");
  }
  // The number goes into the buffer before rememberRow, so that an update or remove straight after
  // the insert finds the new row.
  id.access.set(record_, Value{identity}, id.type);
  identities[std::string(table_.prefix)] = identity;
  rememberRow();
  error_ = {};
  if (readingBack && readBack_->rows) {
    std::vector<int> columns = readBack_->columns;
    columns.push_back(table_.identity);
    // Runs after the identity is in the buffer, so the list ends with the new number.
    readBack_->values = keyValues(columns);
    readBack_->connection = conn;
    readBack_->traffic = conn->traffic();
  }
  return Level::Benign;
}

namespace {

// The insert of `rows` rows with their new numbers back: the one-row text's
// values repeated, numbered on.
std::string insertRowsText(const TableDef& table, std::size_t rows) {
  const std::string one = insertSql(table, false);
  const std::size_t valuesAt = one.find(" VALUES ");
  const std::size_t returningAt = one.find(" RETURNING ");
  const auto perRow = static_cast<std::size_t>(
      std::count(one.begin() + static_cast<std::ptrdiff_t>(valuesAt),
                 one.begin() + static_cast<std::ptrdiff_t>(returningAt), '$'));
  std::string sql = one.substr(0, valuesAt) + " VALUES ";
  for (std::size_t r = 0; r < rows; ++r) {
    sql += r == 0 ? "(" : ", (";
    for (std::size_t i = 0; i < perRow; ++i) sql += fmt::format("{}${}", i == 0 ? "" : ", ", r * perRow + i + 1);
    sql += ")";
  }
  return sql + one.substr(returningAt);
}

}  // namespace

// Inserts many records, in one statement where it can, and writes each new number back into its
// record. An empty span succeeds without sending anything; the buffer ends up holding the last
// record inserted.
Level TableManager::insertAll(std::span<void* const> records) {
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "insert");
  if (table_.copier.assign == nullptr) {
    return fail(DbError{Status::Error, "la tabla no copia sus registros", "", ""}, true, "insert");
  }
  // True when there is no identity to hand out or some record brings its own number; either case
  // goes row by row.
  const bool placed = table_.identity < 0 || std::any_of(records.begin(), records.end(), [this](const void* record) {
    const ColumnDef& id = table_.columns[static_cast<std::size_t>(table_.identity)];
    const Value v = id.access.get(record, id.type);
    const auto* number = std::get_if<std::int64_t>(&v);
    return number != nullptr && *number > 0;
  });
  if (records.size() < 2 || placed || conn->dialect().kind() != EngineKind::Postgres) {
    // Each record passes through the buffer and is copied back with its number. The first failure
    // stops the loop, with the records before it already inserted.
    for (void* record : records) {
      table_.copier.assign(record_, record);
      if (insert() != Level::Benign) return Level::Fatal;
      table_.copier.assign(record, record_);
    }
    return Level::Benign;
  }
  if (readBack_) readBack_->rows.reset();
  // One text is kept for each number of rows, since the placeholders depend on it.
  std::string& sql = insertAllTexts_[records.size()];
  if (sql.empty()) sql = insertRowsText(table_, records.size());
  std::vector<Value> values;
  for (const void* record : records) {
    std::vector<Value> row = insertValues(table_, record, false);
    // Values are appended record by record, the order in which insertRowsText numbers them.
    values.insert(values.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
  }
  const std::unique_ptr<Rows> rows = conn->query(sql, values);
  std::vector<std::int64_t> numbers;
  while (rows->next()) numbers.push_back(rows->integer(0));
  if (!rows->error().ok()) return fail(rows->error(), true, "insert");
  // Without exactly one number per row they could not be matched to the records, so none is
  // written back.
  if (numbers.size() != records.size()) {
    return fail(DbError{Status::Error, "la inserción no devolvió el número de cada fila", "", ""}, true, "insert");
  }
  // Each row takes the sequence's next number as the rows come, in order:
  // the numbers ascending are the records'.
  std::sort(numbers.begin(), numbers.end());
  const ColumnDef& id = table_.columns[static_cast<std::size_t>(table_.identity)];
  for (std::size_t i = 0; i < records.size(); ++i) id.access.set(records[i], Value{numbers[i]}, id.type);
  // Copied after the numbers are set, so the buffer and the row remembered from it carry the last
  // record's identity.
  table_.copier.assign(record_, records.back());
  identities[std::string(table_.prefix)] = numbers.back();
  rememberRow();
  error_ = {};
  return Level::Benign;
}

// Writes every column but the identity from the buffer to the row last read or inserted. If a key
// column was changed from A to B, the condition still looks for A, and rememberRow then takes B
// for the next update.
Level TableManager::update() {
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "update");
  takeKeptIdentity();
  if (rowIdentity_.empty()) return fail(noRowRead(), true, "update");
  std::vector<Value> params;
  std::string set;
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    if (static_cast<int>(i) == table_.identity) continue;
    const ColumnDef& column = table_.columns[i];
    if (!set.empty()) set += ", ";
    set += fmt::format("{} = {}", column.sqlName, placeholder(params, column.access.get(record_, column.type)));
  }
  // Built after the SET list because both number their placeholders in the same params: with three
  // columns set, the identity is "$4".
  const std::string where = rowIdentityCondition(params);
  std::int64_t changed = 0;
  const DbError error =
      conn->execute(fmt::format("UPDATE {} SET {} WHERE {}", table_.sqlName, set, where), params, &changed);
  if (!error.ok()) return fail(error, true, "update");
  // Here a missing row is an error and Fatal, unlike in a keyed read: the row had been read, so it
  // was expected.
  if (changed == 0) return fail({Status::Error, "Registro no encontrado", "35", ""}, true, "update");
  rememberRow();
  error_ = {};
  return Level::Benign;
}

// The number of rows deleted is not asked for, so a row that is already gone also ends as Benign.
Level TableManager::remove() {
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "delete");
  takeKeptIdentity();
  if (rowIdentity_.empty()) return fail(noRowRead(), true, "delete");
  std::vector<Value> params;
  const std::string where = rowIdentityCondition(params);
  const DbError error = conn->execute(fmt::format("DELETE FROM {} WHERE {}", table_.sqlName, where), params);
  if (!error.ok()) return fail(error, true, "delete");
  // With no row remembered, a further update or remove is refused until a read or an insert
  // remembers one; the buffer keeps its values.
  rowIdentity_.clear();
  error_ = {};
  return Level::Benign;
}

// An empty reporter turns reporting off for the calling thread.
void setThreadErrorReporter(ErrorReporter reporter) { threadReporter = std::move(reporter); }

// Looks up by the table's prefix, the key under which inserts store their number; 0 when this
// thread has inserted none there.
std::int64_t lastIdentity(std::string_view table) {
  const auto it = identities.find(table);
  return it == identities.end() ? 0 : it->second;
}

}  // namespace velt1::db
