// Preparing a database for the library: the schema upgrade, the rows every
// database needs, and on request a small demonstration data set.
#pragma once

#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/migrate.h"
#include "platform/db/schema.h"

namespace velt1::qb40 {

struct InitReport {
  db::DbError error;         // not ok: nothing was changed
  db::UpgradeReport schema;  // what the schema upgrade did
  bool logoCreated = false;  // the system variable RPT:Logo was missing and is now there
  int demoRows = 0;          // rows that the demonstration data added
};

// In one transaction: upgrades the schema to the declarations of allTables(),
// adds the system variable "RPT:Logo" (empty value) when it is missing, which
// the reports' processes walk, and with `demo` adds each row of the
// demonstration data that is not there yet. Running it again changes nothing.
InitReport initDatabase(db::Connection& connection, bool demo);

// Inserts `record` into `table` unless a row with the same values in the
// columns of `keyName` (the first unique key when empty) exists. inserted
// tells which happened; on an identity table the record's identity column
// receives the new number.
db::DbError insertIfMissing(db::Connection& connection, const db::TableDef& table, void* record,
                            bool& inserted, std::string_view keyName = {});

// The demonstration data (demo_data.cpp): two companies with their
// warehouses, transaction types, periods of this year and the previous one,
// units, items (one with control batches) and third parties. `inserted`
// counts the rows added.
db::DbError insertDemoData(db::Connection& connection, int& inserted);

}  // namespace velt1::qb40
