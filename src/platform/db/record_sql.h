// SQL text and bound values for writing whole records of a declared table.
#pragma once

#include <string>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/schema.h"
#include "platform/db/value.h"

namespace velt1::db {

// "INSERT INTO T (c1, …) VALUES ($1, …)" over every column but the identity
// (or every column, when withIdentity), RETURNING the identity when the table
// has one. Placeholders are written $n on both engines (SQLite accepts them).
std::string insertSql(const TableDef& table, bool withIdentity);

// The values of a record in the order insertSql binds them.
std::vector<Value> insertValues(const TableDef& table, const void* record, bool withIdentity);

}  // namespace velt1::db
