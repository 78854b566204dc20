// The table manager's writes spelled for rows the posting holds in memory,
// so that many go out together.
#pragma once

#include <cstddef>

#include <string>
#include <vector>

#include "platform/db/schema.h"
#include "platform/db/value.h"

namespace velt1::dispatch {

// The update of a row read: every column but the identity set, the row
// found by its identity or else its first unique key, as it stands in the
// record.
std::string updateByKeySql(const db::TableDef& table);
// The values of updateByKeySql's parameters for one record.
std::vector<db::Value> updateByKeyValues(const db::TableDef& table, const void* record);

// The insert of `rows` rows of a table without identity in one statement;
// its values are each row's insertValues in turn.
std::string insertRowsSql(const db::TableDef& table, std::size_t rows);

}  // namespace velt1::dispatch
