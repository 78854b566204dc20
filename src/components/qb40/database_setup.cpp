/*
 * Brings a database to the declared schema and adds the rows it needs, all in one transaction.
 * initDatabase opens the transaction and fillDatabase upgrades the schema first, because the
 * inserts need its tables; the logo variable and, on request, the demonstration data follow.
 * Errors travel back as DbError values, and the first one ends the work and leads to a rollback.
 * The planner statistics are refreshed only after the commit.
 */
#include "components/qb40/database_setup.h"

#include <fmt/format.h>

#include <chrono>

#include "components/qb40/tables.h"
#include "platform/db/migrate.h"
#include "platform/db/record_sql.h"

namespace velt1::qb40 {
namespace {

constexpr std::chrono::milliseconds kInitTimeout{10000};

// With no name given, the first unique key in declaration order decides what counts as the same
// row. A null result means there is no such key, which insertIfMissing reports as an error.
const db::KeyDef* matchingKey(const db::TableDef& table, std::string_view keyName) {
  if (!keyName.empty()) return table.key(keyName);
  for (const db::KeyDef& key : table.keys) {
    if (key.unique) return &key;
  }
  return nullptr;
}

db::DbError insertLogo(db::Connection& connection, bool& inserted) {
  VSVRecord logo;
  logo.IDVARIABLE = "RPT:Logo";
  logo.DESCRIPCION = "Logo de los reportes";
  logo.TIPO = "Alfanumerica";
  return insertIfMissing(connection, tableOf<VSVRecord>(), &logo, inserted);
}

// Fills the report as it goes, so after a failure it may hold partial figures; initDatabase clears
// them before returning.
db::DbError fillDatabase(db::Connection& connection, bool demo, Date demoDay, InitReport& report) {
  report.schema = db::upgradeSchema(connection, allTables());
  if (!report.schema.error.ok()) return report.schema.error;
  db::DbError error = insertLogo(connection, report.logoCreated);
  if (error.ok() && demo) error = insertDemoData(connection, demoDay, report.demoRows);
  return error;
}

}  // namespace

db::DbError insertIfMissing(db::Connection& connection, const db::TableDef& table, void* record,
                            bool& inserted, std::string_view keyName) {
  inserted = false;
  const db::KeyDef* key = matchingKey(table, keyName);
  if (key == nullptr) return {db::Status::Error, "Clave no definida", "", fmt::format("{} {}", table.prefix, keyName)};
  std::string where;
  std::vector<db::Value> params;
  for (std::string_view name : key->columns) {
    const db::ColumnDef& column = table.columns[static_cast<std::size_t>(table.columnIndex(name))];
    // The value is pushed before the condition is written, so params.size() is the placeholder's
    // number counted from 1: a key of two columns gives "A = $1 AND B = $2".
    params.push_back(column.access.get(record, column.type));
    if (!where.empty()) where += " AND ";
    where += fmt::format("{} = ${}", column.sqlName, params.size());
  }
  const db::ColumnDef* identity =
      table.identity >= 0 ? &table.columns[static_cast<std::size_t>(table.identity)] : nullptr;
  {
    // An existing row hands its number back, so that rows linked to it can
    // be added beside it.
    auto rows = connection.query(
        fmt::format("SELECT {} FROM {} WHERE {}", identity ? identity->sqlName : "1", table.sqlName, where), params);
    // A false result can mean a failed query as well as no row, so the error is checked before the
    // row is taken as missing.
    const bool found = rows->next();
    if (!rows->error().ok()) return rows->error();
    if (found) {
      if (identity) identity->access.set(record, db::Value{rows->integer(0)}, identity->type);
      return {};
    }
  }
  const std::string sql = db::insertSql(table, false);
  const std::vector<db::Value> values = db::insertValues(table, record, false);
  db::DbError error;
  if (identity) {
    std::int64_t number = 0;
    error = connection.insertReturning(sql, values, number);
    if (error.ok()) identity->access.set(record, db::Value{number}, identity->type);
  } else {
    error = connection.execute(sql, values);
  }
  inserted = error.ok();
  return error;
}

InitReport initDatabase(db::Connection& connection, bool demo, Date demoDay) {
  InitReport report;
  report.error = connection.begin({}, kInitTimeout);
  if (!report.error.ok()) return report;
  report.error = fillDatabase(connection, demo, demoDay, report);
  if (report.error.ok()) report.error = connection.commit();
  // The statistics only guide the planner (the engine gathers them again as
  // the tables change): the database is made whether or not they are.
  if (report.error.ok()) db::refreshStatistics(connection, allTables());
  // Reached by a failed fill and by a failed commit. The error is saved before the report is
  // reset, because the other figures describe work that is being undone.
  if (!report.error.ok()) {
    connection.rollback();
    const db::DbError error = report.error;
    report = InitReport{};
    report.error = error;
  }
  return report;
}

}  // namespace velt1::qb40
