#include "platform/db/table_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/record_sql.h"

namespace velt1::db {
namespace {

thread_local ErrorReporter threadReporter;
thread_local std::map<std::string, std::int64_t, std::less<>> identities;

std::string placeholder(std::vector<Value>& params, Value value) {
  params.push_back(std::move(value));
  return fmt::format("${}", params.size());
}

std::string columnList(const TableDef& table, const std::vector<int>& columns, std::string_view suffix = "") {
  std::string out;
  for (int c : columns) {
    if (!out.empty()) out += ", ";
    out += table.columns[static_cast<std::size_t>(c)].sqlName;
    out += suffix;
  }
  return out;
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

// An ordered read in progress: the key's columns followed by the columns that
// make the order total, the range, and the position after the last row read.
struct TableManager::Walk {
  std::vector<int> order;
  int fixed = 0;
  std::vector<Value> fixedValues;
  Direction direction = Direction::Forward;
  std::vector<Value> position;  // empty: from the start of the range
  bool inclusive = true;        // the first page includes the position itself
  std::unique_ptr<Rows> page;
  int pageSize = kFirstPage;
  int rowsInPage = 0;
  bool lastPage = false;
};

TableManager::TableManager(const TableDef& table, void* record) : table_(table), record_(record) {}
TableManager::~TableManager() = default;

Level TableManager::open() {
  ++openCount_;
  return Level::Benign;
}

void TableManager::close() {
  if (openCount_ > 0 && --openCount_ == 0) {
    walk_.reset();
    sqlRows_.reset();
  }
}

Connection* TableManager::connection() {
  DbError error;
  Connection* conn = threadConnection(error);
  if (conn == nullptr) error_ = error;
  return conn;
}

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
  const std::vector<int> ids = identifyingColumns(table_);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!where.empty()) where += " AND ";
    where += fmt::format("{} = {}", table_.columns[static_cast<std::size_t>(ids[i])].sqlName,
                         placeholder(params, rowIdentity_[i]));
  }
  return where;
}

void TableManager::rememberRow() { rowIdentity_ = keyValues(identifyingColumns(table_)); }

Level TableManager::fetch(const KeyDef& key) { return readKeyed(key, true); }
Level TableManager::tryFetch(const KeyDef& key) { return readKeyed(key, false); }

Level TableManager::fetch(std::string_view keyName) {
  const KeyDef* key = table_.key(keyName);
  if (key == nullptr) return fail({Status::Error, "Clave no definida", "", std::string(keyName)}, true, "fetch");
  return readKeyed(*key, true);
}

Level TableManager::tryFetch(std::string_view keyName) {
  const KeyDef* key = table_.key(keyName);
  if (key == nullptr) return fail({Status::Error, "Clave no definida", "", std::string(keyName)}, false, "fetch");
  return readKeyed(*key, false);
}

Level TableManager::readKeyed(const KeyDef& key, bool report) {
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, report, "fetch");
  const std::vector<int> columns = keyColumns(table_, key);
  std::vector<Value> params;
  std::string where;
  for (int c : columns) {
    const ColumnDef& column = table_.columns[static_cast<std::size_t>(c)];
    if (!where.empty()) where += " AND ";
    where += fmt::format("{} = {}", column.sqlName, placeholder(params, column.access.get(record_, column.type)));
  }
  const std::string sql =
      fmt::format("SELECT * FROM {} WHERE {} {}", table_.sqlName, where, conn->dialect().limit(1));
  auto rows = conn->query(sql, params);
  if (!rows->next()) {
    if (!rows->error().ok()) return fail(rows->error(), report, "fetch");
    error_ = {Status::Ok, "Registro no encontrado", "35", ""};
    return Level::Notify;
  }
  ++rowsRead_;
  const int n = std::min<int>(rows->columnCount(), static_cast<int>(table_.columns.size()));
  for (int i = 0; i < n; ++i) {
    const ColumnDef& column = table_.columns[static_cast<std::size_t>(i)];
    column.access.read(record_, *rows, i, column.type);
  }
  rememberRow();
  error_ = {};
  return Level::Benign;
}

void TableManager::set(const KeyDef& key, Direction direction, int fixedColumns, bool fromStart) {
  sqlRows_.reset();
  walk_ = std::make_unique<Walk>();
  Walk& walk = *walk_;
  walk.order = keyColumns(table_, key);
  for (int c : identifyingColumns(table_)) {
    if (std::find(walk.order.begin(), walk.order.end(), c) == walk.order.end()) walk.order.push_back(c);
  }
  walk.fixed = std::clamp(fixedColumns, 0, static_cast<int>(key.columns.size()));
  const std::vector<int> fixedCols(walk.order.begin(), walk.order.begin() + walk.fixed);
  walk.fixedValues = keyValues(fixedCols);
  walk.direction = direction;
  if (!fromStart) {
    // The position covers the key's own columns; the tie-breaking columns
    // start from their lowest (or highest) value, so every row of an equal
    // key is read.
    const std::vector<int> rest(walk.order.begin() + walk.fixed,
                                walk.order.begin() + static_cast<long>(key.columns.size()));
    walk.position = keyValues(rest);
  }
  walk.inclusive = true;
}

// The condition that places the walk after its position: a row-value
// comparison over the key's free columns, which both engines answer from the
// key's index.
std::string TableManager::rowCondition(std::vector<Value>& params) const {
  const Walk& walk = *walk_;
  std::string where;
  for (int i = 0; i < walk.fixed; ++i) {
    if (!where.empty()) where += " AND ";
    where += fmt::format("{} = {}", table_.columns[static_cast<std::size_t>(walk.order[i])].sqlName,
                         placeholder(params, walk.fixedValues[static_cast<std::size_t>(i)]));
  }
  if (!walk.position.empty()) {
    const std::vector<int> cols(walk.order.begin() + walk.fixed,
                                walk.order.begin() + walk.fixed + static_cast<long>(walk.position.size()));
    std::string values;
    for (const Value& v : walk.position) {
      if (!values.empty()) values += ", ";
      values += placeholder(params, v);
    }
    const bool forward = walk.direction == Direction::Forward;
    const char* op = forward ? (walk.inclusive ? ">=" : ">") : (walk.inclusive ? "<=" : "<");
    if (!where.empty()) where += " AND ";
    where += cols.size() == 1 ? fmt::format("{} {} {}", columnList(table_, cols), op, values)
                              : fmt::format("({}) {} ({})", columnList(table_, cols), op, values);
  }
  return where;
}

Level TableManager::nextKeyed() {
  Walk& walk = *walk_;
  for (;;) {
    if (walk.page && walk.page->next()) {
      ++walk.rowsInPage;
      ++rowsRead_;
      const int n = std::min<int>(walk.page->columnCount(), static_cast<int>(table_.columns.size()));
      for (int i = 0; i < n; ++i) {
        const ColumnDef& column = table_.columns[static_cast<std::size_t>(i)];
        column.access.read(record_, *walk.page, i, column.type);
      }
      rememberRow();
      error_ = {};
      return Level::Benign;
    }
    if (walk.page) {
      if (!walk.page->error().ok()) return fail(walk.page->error(), true, "next");
      if (walk.rowsInPage < walk.pageSize) {
        walk.page.reset();
        error_ = {Status::Ok, "Fin de archivo", "33", ""};
        return Level::Notify;
      }
      // Continue after the last row read, over every column of the order.
      const std::vector<int> rest(walk.order.begin() + walk.fixed, walk.order.end());
      walk.position = keyValues(rest);
      walk.inclusive = false;
      walk.pageSize = std::min(walk.pageSize * 4, kLargestPage);
    }
    Connection* conn = connection();
    if (conn == nullptr) return fail(error_, true, "next");
    std::vector<Value> params;
    const std::string where = rowCondition(params);
    const std::vector<int> sortCols(walk.order.begin() + walk.fixed, walk.order.end());
    const bool forward = walk.direction == Direction::Forward;
    const std::string order = columnList(table_, sortCols, forward ? "" : " DESC");
    const std::string sql = fmt::format("SELECT * FROM {}{}{} ORDER BY {} {}", table_.sqlName,
                                        where.empty() ? "" : " WHERE ", where, order,
                                        conn->dialect().limit(walk.pageSize));
    walk.page = conn->query(sql, params);
    walk.rowsInPage = 0;
    if (!walk.page->error().ok()) return fail(walk.page->error(), true, "next");
  }
}

Level TableManager::sql(std::string_view statement) {
  walk_.reset();
  sqlRows_.reset();
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "sql");
  sqlRows_ = conn->query(statement);
  if (!sqlRows_->error().ok()) {
    const DbError error = sqlRows_->error();
    sqlRows_.reset();
    return fail(error, true, "sql");
  }
  error_ = {};
  return Level::Benign;
}

Level TableManager::nextSql() {
  if (!sqlRows_->next()) {
    const DbError error = sqlRows_->error();
    sqlRows_.reset();
    if (!error.ok()) return fail(error, true, "next");
    error_ = {Status::Ok, "Fin de archivo", "33", ""};
    return Level::Notify;
  }
  ++rowsRead_;
  const int n = std::min<int>(sqlRows_->columnCount(), static_cast<int>(table_.columns.size()));
  for (int i = 0; i < n; ++i) {
    const ColumnDef& column = table_.columns[static_cast<std::size_t>(i)];
    column.access.read(record_, *sqlRows_, i, column.type);
  }
  rememberRow();
  error_ = {};
  return Level::Benign;
}

Level TableManager::next() {
  if (sqlRows_) return nextSql();
  if (walk_) return nextKeyed();
  error_ = {Status::Ok, "Fin de archivo", "33", ""};
  return Level::Notify;
}

Level TableManager::insert() {
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "insert");
  bool withIdentity = false;
  if (table_.identity >= 0) {
    const ColumnDef& id = table_.columns[static_cast<std::size_t>(table_.identity)];
    const Value v = id.access.get(record_, id.type);
    const auto* number = std::get_if<std::int64_t>(&v);
    withIdentity = number != nullptr && *number > 0;
  }
  const std::string sql = insertSql(table_, withIdentity);
  const std::vector<Value> values = insertValues(table_, record_, withIdentity);
  if (table_.identity < 0) {
    const DbError error = conn->execute(sql, values);
    if (!error.ok()) return fail(error, true, "insert");
    rememberRow();
    error_ = {};
    return Level::Benign;
  }
  std::int64_t identity = 0;
  const DbError error = conn->insertReturning(sql, values, identity);
  if (!error.ok()) return fail(error, true, "insert");
  const ColumnDef& id = table_.columns[static_cast<std::size_t>(table_.identity)];
  if (withIdentity && conn->dialect().kind() == EngineKind::Postgres) {
    // A number placed by the writer moves the sequence past it, so the
    // database's next number cannot collide with it.
    // Unquoted names fold to lower case, and the sequence lookup takes them
    // as they are stored.
    const std::string move = fmt::format(
        "SELECT setval(pg_get_serial_sequence('{0}', '{1}'), GREATEST((SELECT MAX({1}) FROM {0}), 1))",
        lower(table_.sqlName), lower(id.sqlName));
    auto rows = conn->query(move);
    rows->next();
    if (!rows->error().ok()) return fail(rows->error(), true, "insert");
  }
  id.access.set(record_, Value{identity}, id.type);
  identities[std::string(table_.prefix)] = identity;
  rememberRow();
  error_ = {};
  return Level::Benign;
}

Level TableManager::update() {
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "update");
  if (rowIdentity_.empty()) return fail(noRowRead(), true, "update");
  std::vector<Value> params;
  std::string set;
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    if (static_cast<int>(i) == table_.identity) continue;
    const ColumnDef& column = table_.columns[i];
    if (!set.empty()) set += ", ";
    set += fmt::format("{} = {}", column.sqlName, placeholder(params, column.access.get(record_, column.type)));
  }
  const std::string where = rowIdentityCondition(params);
  std::int64_t changed = 0;
  const DbError error =
      conn->execute(fmt::format("UPDATE {} SET {} WHERE {}", table_.sqlName, set, where), params, &changed);
  if (!error.ok()) return fail(error, true, "update");
  if (changed == 0) return fail({Status::Error, "Registro no encontrado", "35", ""}, true, "update");
  rememberRow();
  error_ = {};
  return Level::Benign;
}

Level TableManager::remove() {
  Connection* conn = connection();
  if (conn == nullptr) return fail(error_, true, "delete");
  if (rowIdentity_.empty()) return fail(noRowRead(), true, "delete");
  std::vector<Value> params;
  const std::string where = rowIdentityCondition(params);
  const DbError error = conn->execute(fmt::format("DELETE FROM {} WHERE {}", table_.sqlName, where), params);
  if (!error.ok()) return fail(error, true, "delete");
  rowIdentity_.clear();
  error_ = {};
  return Level::Benign;
}

void setThreadErrorReporter(ErrorReporter reporter) { threadReporter = std::move(reporter); }

std::int64_t lastIdentity(std::string_view table) {
  const auto it = identities.find(table);
  return it == identities.end() ? 0 : it->second;
}

}  // namespace velt1::db
