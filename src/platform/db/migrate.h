// Bringing a database's tables in line with the declarations, in one
// transaction: a failure leaves the database as it was.
//
// Missing tables are created. An existing table whose columns are a prefix of
// the declared ones gets the rest with ADD COLUMN; one that lacks a column
// inside the declared order, or holds its columns in another order, is
// rebuilt (new table, rows copied by column name, old table dropped, new one
// renamed, indexes made again; on PostgreSQL the identity is moved past the
// largest number), so that SELECT * always answers the declared order.
// Narrower texts are widened on PostgreSQL (SQLite does not enforce widths),
// missing or changed indexes are made again. A table holding columns that are
// not declared is left alone when they stand after the declared ones, and
// refused otherwise, since a rebuild would lose them. Running it again on an
// upgraded database changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace velt1::db {

// The version of the declarations. The database keeps the versions applied
// to it in kSchemaTable (VERSION, APLICADO); a database of a later version is
// refused, so an older program never rebuilds tables it does not know.
inline constexpr int kSchemaVersion = 1;
inline constexpr std::string_view kSchemaTable = "VELT1_ESQUEMA";

struct UpgradeReport {
  DbError error;              // not ok: the transaction was rolled back
  int previousVersion = 0;    // 0: the database had no version yet
  int version = 0;            // the version recorded after the upgrade
  std::vector<std::string> created;  // tables
  std::vector<std::string> added;    // "TABLE.COLUMN"
  std::vector<std::string> rebuilt;  // tables
  std::vector<std::string> widened;  // "TABLE.COLUMN"
  std::vector<std::string> indexes;  // indexes made on tables that were kept

  bool changed() const {
    return previousVersion != version || !created.empty() || !added.empty() || !rebuilt.empty() ||
           !widened.empty() || !indexes.empty();
  }
};

UpgradeReport upgradeSchema(Connection& connection, const std::vector<const TableDef*>& tables);

// Has the engine gather its statistics of the tables, so the planner knows
// how the rows spread after a bulk change.
DbError refreshStatistics(Connection& connection, const std::vector<std::string_view>& tables);
DbError refreshStatistics(Connection& connection, const std::vector<const TableDef*>& tables);

}  // namespace velt1::db
