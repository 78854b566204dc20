// Preparing a database for the library: the schema upgrade, the rows every
// database needs, and on request a small demonstration data set.
#pragma once

#include <string_view>

#include "platform/core/date_time.h"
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
// demonstration data that is not there yet, built around `demoDay`. Running
// it again changes nothing. With `demo` the connection must be this thread's
// (the stock functions compute the demonstration balances on it).
InitReport initDatabase(db::Connection& connection, bool demo, Date demoDay);
inline InitReport initDatabase(db::Connection& connection, bool demo) {
  return initDatabase(connection, demo, today());
}

// Inserts `record` into `table` unless a row with the same values in the
// columns of `keyName` (the first unique key when empty) exists. inserted
// tells which happened; on an identity table the record's identity column
// receives the new number.
db::DbError insertIfMissing(db::Connection& connection, const db::TableDef& table, void* record,
                            bool& inserted, std::string_view keyName = {});

// The demonstration data (demo_data.cpp): two companies with their
// warehouses, transaction types (one with classifier rules), classifiers,
// item groupings, the open periods of the year of `day` and of the previous
// one, units, items (one with two control batches), third parties, and
// transactions of the month of `day` and of the month before with their
// balances. `inserted` counts the rows added (balances not included).
db::DbError insertDemoData(db::Connection& connection, Date day, int& inserted);

}  // namespace velt1::qb40
