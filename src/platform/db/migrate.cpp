/*
 * Compares the stored columns and indexes of each declared table with its declaration and issues
 * the DDL that closes the gap. upgradeSchema() opens the transaction and hands an Upgrade the
 * connection and the report; run() takes the lock, checks the version, creates or syncs the tables
 * in the given order and records the version last. Each step returns false after storing its error
 * in the shared report, which stops the run and leads to the rollback. refreshStatistics() stands
 * apart from the upgrade and runs ANALYZE table by table.
 */
#include "platform/db/migrate.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>

#include "platform/core/text.h"
#include "platform/db/ddl.h"

namespace velt1::db {
namespace {

constexpr std::chrono::milliseconds kLockTimeout{10000};
// Serialises concurrent upgrades of one schema of a PostgreSQL database:
// the lock is this class with the schema's hash, so upgrades of other
// schemas go on side by side.
constexpr int kUpgradeLock = 0x76656c74;

// Names are kept in upper case because the engines' catalogs differ in case; comparisons with the
// declarations use upper case as well.
struct StoredColumn {
  std::string name;  // upper case
  int width = 0;     // VARCHAR length on PostgreSQL; 0 when not known
};

struct StoredIndex {
  std::vector<std::string> columns;  // upper case, in index order
  bool unique = false;
};

// One upgrade run inside a transaction that the caller has already begun. It holds references
// only, so the connection and the report must outlive it, and committing or rolling back is left
// to the caller.
class Upgrade {
 public:
  Upgrade(Connection& connection, UpgradeReport& report)
      : conn_(connection), dialect_(connection.dialect()), report_(report) {}

  bool run(const std::vector<const TableDef*>& tables);

 private:
  bool postgres() const { return dialect_.kind() == EngineKind::Postgres; }
  // Names as the catalogs of the engine hold unquoted identifiers.
  std::string catalogName(std::string_view name) const { return postgres() ? lower(name) : std::string(name); }

  bool exec(const std::string& sql);
  bool fail(const DbError& error);
  bool fail(std::string text, std::string detail);

  bool readVersion();
  bool writeVersion();
  bool storedColumns(std::string_view table, std::vector<StoredColumn>& columns);
  bool storedIndexes(const TableDef& table, std::map<std::string, StoredIndex>& indexes);

  bool createTable(const TableDef& table);
  bool syncTable(const TableDef& table, const std::vector<StoredColumn>& stored);
  bool addColumns(const TableDef& table, std::size_t from);
  bool rebuild(const TableDef& table, const std::vector<StoredColumn>& stored);
  bool moveIdentity(const TableDef& table);
  bool widen(const TableDef& table, const std::vector<StoredColumn>& stored);
  bool syncIndexes(const TableDef& table);

  Connection& conn_;
  const Dialect& dialect_;
  UpgradeReport& report_;
};

std::vector<std::string> declaredNames(const TableDef& table) {
  std::vector<std::string> names;
  for (const ColumnDef& column : table.columns) names.push_back(upper(column.sqlName));
  return names;
}

// Two equal lists are prefixes of each other, so a table that already matches takes the first
// branch of syncTable() with nothing to add. The size test comes first because std::equal would
// read past the end of a shorter whole.
bool isPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& whole) {
  return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

std::string nowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The pattern writes 19 characters, the width of APLICADO, and the twentieth place is for the
  // terminator.
  char text[20];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

bool Upgrade::exec(const std::string& sql) {
  const DbError error = conn_.execute(sql);
  if (!error.ok()) return fail(error);
  return true;
}

// Returns false so that a step can record its error and stop in one return statement.
bool Upgrade::fail(const DbError& error) {
  report_.error = error;
  return false;
}

bool Upgrade::fail(std::string text, std::string detail) {
  return fail(DbError{Status::Error, std::move(text), "", std::move(detail)});
}

// A database without the version table gets one here and keeps previousVersion at 0, so
// writeVersion() will add the first row. A version above kSchemaVersion ends the run before any
// declared table is touched.
bool Upgrade::readVersion() {
  std::vector<StoredColumn> columns;
  if (!storedColumns(kSchemaTable, columns)) return false;
  if (columns.empty()) {
    return exec(fmt::format("CREATE TABLE {} (VERSION INTEGER NOT NULL, APLICADO VARCHAR(19) NOT NULL DEFAULT '')",
                            kSchemaTable));
  }
  auto rows = conn_.query(fmt::format("SELECT MAX(VERSION) FROM {}", kSchemaTable));
  if (rows->next()) report_.previousVersion = static_cast<int>(rows->integer(0));
  if (!rows->error().ok()) return fail(rows->error());
  if (report_.previousVersion > kSchemaVersion) {
    return fail("Esquema de base de datos más reciente que el programa",
                fmt::format("la base de datos tiene la versión {} del esquema y este programa conoce hasta la {}",
                            report_.previousVersion, kSchemaVersion));
  }
  return true;
}

// Adds a row for the new version and leaves earlier rows in place, which is why readVersion() asks
// for the maximum. When the stored version is already current nothing is inserted, so a repeated
// run leaves this table unchanged.
bool Upgrade::writeVersion() {
  report_.version = std::max(report_.previousVersion, kSchemaVersion);
  if (report_.previousVersion >= kSchemaVersion) return true;
  const std::vector<Value> params{std::int64_t{kSchemaVersion}, nowText()};
  const DbError error =
      conn_.execute(fmt::format("INSERT INTO {} (VERSION, APLICADO) VALUES ($1, $2)", kSchemaTable), params);
  return error.ok() || fail(error);
}

// An empty list with a true result means that the table does not exist; run() and readVersion()
// rely on this to decide on a CREATE TABLE. The order of the rows is the column order that
// syncTable() compares.
bool Upgrade::storedColumns(std::string_view table, std::vector<StoredColumn>& columns) {
  columns.clear();
  const std::vector<Value> params{catalogName(table)};
  const std::string sql =
      postgres() ? "SELECT column_name, character_maximum_length FROM information_schema.columns"
                   " WHERE table_schema = current_schema() AND table_name = $1 ORDER BY ordinal_position"
                 : "SELECT name, 0 FROM pragma_table_info($1) ORDER BY cid";
  auto rows = conn_.query(sql, params);
  while (rows->next()) columns.push_back({upper(rows->text(0)), static_cast<int>(rows->integer(1))});
  return rows->error().ok() || fail(rows->error());
}

// The queries answer one row per index column, in index order, and the map gathers the rows of one
// index under its name. Primary keys are left out on PostgreSQL, and on SQLite only indexes made
// by CREATE INDEX (origin 'c') count, so an engine's own indexes are never compared with the
// declared keys.
bool Upgrade::storedIndexes(const TableDef& table, std::map<std::string, StoredIndex>& indexes) {
  indexes.clear();
  const std::vector<Value> params{catalogName(table.sqlName)};
  const std::string sql =
      postgres() ? "SELECT ci.relname, ix.indisunique, a.attname FROM pg_index ix"
                   " JOIN pg_class ci ON ci.oid = ix.indexrelid"
                   " JOIN pg_class ct ON ct.oid = ix.indrelid"
                   " JOIN pg_namespace n ON n.oid = ct.relnamespace"
                   " CROSS JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord)"
                   " JOIN pg_attribute a ON a.attrelid = ct.oid AND a.attnum = k.attnum"
                   " WHERE n.nspname = current_schema() AND ct.relname = $1 AND NOT ix.indisprimary"
                   " ORDER BY ci.relname, k.ord"
                 : "SELECT il.name, il.\"unique\", ii.name FROM pragma_index_list($1) il"
                   " JOIN pragma_index_info(il.name) ii WHERE il.origin = 'c' ORDER BY il.name, ii.seqno";
  auto rows = conn_.query(sql, params);
  while (rows->next()) {
    StoredIndex& index = indexes[upper(rows->text(0))];
    // The PostgreSQL flag is read as text, and both "t" and "true" start with T once in upper
    // case; SQLite answers a number.
    index.unique = postgres() ? upper(rows->text(1)).starts_with("T") : rows->integer(1) != 0;
    index.columns.push_back(upper(rows->text(2)));
  }
  return rows->error().ok() || fail(rows->error());
}

bool Upgrade::createTable(const TableDef& table) {
  for (const std::string& sql : createTableSql(table, dialect_)) {
    if (!exec(sql)) return false;
  }
  report_.created.emplace_back(table.sqlName);
  return true;
}

// Takes one of four ways. With A, B, C declared, a stored A, B gets C appended; A, B, C, X is kept
// as it is, since the extra column stands last; A, C is rebuilt to put B in its place; and A, X, C
// is refused because X would be lost. A table that was kept then goes through widen() and
// syncIndexes(), while rebuild() does without them, as it makes the table and its indexes from the
// declaration.
bool Upgrade::syncTable(const TableDef& table, const std::vector<StoredColumn>& stored) {
  const std::vector<std::string> declared = declaredNames(table);
  std::vector<std::string> names;
  for (const StoredColumn& column : stored) names.push_back(column.name);

  if (isPrefix(names, declared)) {
    // Every stored column stands in its place; the rest can be appended,
    // unless the identity is among them (it cannot be added to a table).
    const bool identityMissing = table.identity >= static_cast<int>(names.size());
    // A table without identity has a negative index there, which the signed comparison never takes
    // for a missing column.
    if (identityMissing) return rebuild(table, stored);
    if (!addColumns(table, names.size())) return false;
  } else if (!isPrefix(declared, names)) {
    for (const std::string& name : names) {
      if (std::find(declared.begin(), declared.end(), name) == declared.end()) {
        return fail("La tabla tiene columnas que el programa no declara",
                    fmt::format("{}.{}: la tabla no se reconstruye para no perder sus datos", table.sqlName, name));
      }
    }
    return rebuild(table, stored);
  }
  return widen(table, stored) && syncIndexes(table);
}

// from is the number of stored columns, which is also the index of the first declared column still
// missing, because the caller has checked that the stored ones are a prefix.
bool Upgrade::addColumns(const TableDef& table, std::size_t from) {
  for (std::size_t i = from; i < table.columns.size(); ++i) {
    if (!exec(fmt::format("ALTER TABLE {} ADD COLUMN {}", table.sqlName,
                          columnSql(table, static_cast<int>(i), dialect_)))) {
      return false;
    }
    report_.added.push_back(fmt::format("{}.{}", table.sqlName, table.columns[i].sqlName));
  }
  return true;
}

// The shared columns are named on both sides of the copy, so values follow their column names and
// not their positions; declared columns that were not stored take their defaults. The list cannot
// be empty: syncTable() comes here with at least one stored column, and with every stored column
// declared.
bool Upgrade::rebuild(const TableDef& table, const std::vector<StoredColumn>& stored) {
  const std::string temporary = fmt::format("VELT1_NUEVO_{}", table.sqlName);
  std::string common;
  for (const ColumnDef& column : table.columns) {
    const std::string name = upper(column.sqlName);
    const bool kept = std::any_of(stored.begin(), stored.end(), [&](const StoredColumn& s) { return s.name == name; });
    if (!kept) continue;
    if (!common.empty()) common += ", ";
    common += column.sqlName;
  }
  if (!exec(createTableOnlySql(table, dialect_, temporary))) return false;
  if (!exec(fmt::format("INSERT INTO {} ({}) SELECT {} FROM {}", temporary, common, common, table.sqlName))) return false;
  // The old table must go before the rename, which needs its name free. Its indexes go with it, so
  // the CREATE INDEX statements below can use the same names again.
  if (!exec(fmt::format("DROP TABLE {}", table.sqlName))) return false;
  if (!exec(fmt::format("ALTER TABLE {} RENAME TO {}", temporary, table.sqlName))) return false;
  for (const KeyDef& key : table.keys) {
    if (!exec(createIndexSql(table, key))) return false;
  }
  // This has to follow the rename, because the sequence is looked up through the table's final
  // name.
  if (!moveIdentity(table)) return false;
  report_.rebuilt.emplace_back(table.sqlName);
  return true;
}

// The copied rows kept their numbers; PostgreSQL's sequence must continue
// after the largest (SQLite's INTEGER PRIMARY KEY does so by itself).
bool Upgrade::moveIdentity(const TableDef& table) {
  if (!postgres() || table.identity < 0) return true;
  const std::string column(table.columns[static_cast<std::size_t>(table.identity)].sqlName);
  const std::vector<Value> params{catalogName(table.sqlName), catalogName(column)};
  // With false as its third argument, setval makes the given number the next one handed out: after
  // a largest row of 41 the next is 42, and an empty table starts at 1.
  auto rows = conn_.query(fmt::format("SELECT setval(pg_get_serial_sequence($1, $2), COALESCE(MAX({}), 0) + 1, false)"
                                      " FROM {}",
                                      column, table.sqlName),
                          params);
  while (rows->next()) {
  }
  return rows->error().ok() || fail(rows->error());
}

// Works from the columns as they were before addColumns(), since a column added in this run
// already has its declared width. SQLite is left out because it does not enforce the length.
bool Upgrade::widen(const TableDef& table, const std::vector<StoredColumn>& stored) {
  if (!postgres()) return true;
  for (const StoredColumn& column : stored) {
    const int index = table.columnIndex(column.name);
    if (index < 0 || index == table.identity) continue;
    const ColumnDef& def = table.columns[static_cast<std::size_t>(index)];
    // Widths only grow: a stored VARCHAR(20) declared as 40 is altered, one declared as 10 is
    // kept, and a width of 0 means unknown and is passed over.
    if (def.type != ColumnType::Text || column.width <= 0 || column.width >= def.width) continue;
    if (!exec(fmt::format("ALTER TABLE {} ALTER COLUMN {} TYPE {}", table.sqlName, def.sqlName,
                          dialect_.columnType(def.type, def.width)))) {
      return false;
    }
    report_.widened.push_back(fmt::format("{}.{}", table.sqlName, def.sqlName));
  }
  return true;
}

// Looks at the declared keys alone, so an index that no key names is left in place. One whose
// columns, their order or uniqueness differ is dropped and made again.
bool Upgrade::syncIndexes(const TableDef& table) {
  std::map<std::string, StoredIndex> stored;
  if (!storedIndexes(table, stored)) return false;
  for (const KeyDef& key : table.keys) {
    std::vector<std::string> columns;
    for (std::string_view name : key.columns) {
      const int index = table.columnIndex(name);
      // The key's column name is replaced by the declared spelling when the table knows it, so
      // that it can match the catalog's name.
      columns.push_back(upper(index >= 0 ? table.columns[static_cast<std::size_t>(index)].sqlName : name));
    }
    const auto found = stored.find(upper(key.name));
    if (found != stored.end()) {
      if (found->second.columns == columns && found->second.unique == key.unique) continue;
      if (!exec(fmt::format("DROP INDEX {}", key.name))) return false;
    }
    if (!exec(createIndexSql(table, key))) return false;
    report_.indexes.emplace_back(key.name);
  }
  return true;
}

bool Upgrade::run(const std::vector<const TableDef*>& tables) {
  // The lock belongs to the transaction and ends with it. It is taken before the version is read,
  // so a second program that waited here sees the tables and version that the first one committed.
  if (postgres()) {
    auto rows = conn_.query(fmt::format("SELECT pg_advisory_xact_lock({}, hashtext(current_schema()))", kUpgradeLock));
    while (rows->next()) {
    }
    if (!rows->error().ok()) return fail(rows->error());
  }
  if (!readVersion()) return false;
  for (const TableDef* table : tables) {
    std::vector<StoredColumn> stored;
    if (!storedColumns(table->sqlName, stored)) return false;
    if (!(stored.empty() ? createTable(*table) : syncTable(*table, stored))) return false;
  }
  return writeVersion();
}

}  // namespace

// After a failure the report carries the error and nothing else, because the changes listed so far
// were undone with the transaction.
UpgradeReport upgradeSchema(Connection& connection, const std::vector<const TableDef*>& tables) {
  UpgradeReport report;
  const DbError begun = connection.begin({}, kLockTimeout);
  if (!begun.ok()) {
    report.error = begun;
    return report;
  }
  Upgrade upgrade(connection, report);
  if (!upgrade.run(tables)) {
    connection.rollback();
    // The error is copied out first, since resetting the report would wipe it.
    const DbError kept = report.error;
    report = UpgradeReport{};
    report.error = kept;
    return report;
  }
  const DbError committed = connection.commit();
  if (!committed.ok()) {
    connection.rollback();
    report = UpgradeReport{};
    report.error = committed;
  }
  return report;
}

// Stops at the first table that fails and returns that error; the tables before it keep their new
// statistics. Names go into the SQL unquoted.
DbError refreshStatistics(Connection& connection, const std::vector<std::string_view>& tables) {
  for (std::string_view table : tables) {
    if (DbError error = connection.execute(fmt::format("ANALYZE {}", table)); !error.ok()) return error;
  }
  return {};
}

DbError refreshStatistics(Connection& connection, const std::vector<const TableDef*>& tables) {
  std::vector<std::string_view> names;
  for (const TableDef* table : tables) names.push_back(table->sqlName);
  return refreshStatistics(connection, names);
}

}  // namespace velt1::db
