// The table manager's update of a row read, spelled for rows the posting
// holds in memory, so that many can go out together: every column but the
// identity set, the row found by its identity or else its first unique key,
// as it stands in the record.
#pragma once

#include <string>
#include <vector>

#include "platform/db/schema.h"
#include "platform/db/value.h"

namespace velt1::dispatch {

std::string updateByKeySql(const db::TableDef& table);
// The values of updateByKeySql's parameters for one record.
std::vector<db::Value> updateByKeyValues(const db::TableDef& table, const void* record);

}  // namespace velt1::dispatch
