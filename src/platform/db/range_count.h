// How many rows an ordered read or a statement will give, counted by the
// engine with COUNT(*), so a long pass can show the share it has done.
//
// The count is taken before the pass and is not repeated: rows written by
// others meanwhile make it stale, and callers cap the share at 100.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/db/result.h"
#include "platform/db/schema.h"
#include "platform/db/table_manager.h"

namespace velt1::db {

// The rows that TableManager::set(key, direction, fixedColumns, fromStart)
// would walk with the buffer's values as they are now: the range of the
// first `fixedColumns` key columns and, unless fromStart, the rows at or
// after (at or before, Backward) the buffer's position. Values go as bound
// parameters. nullopt, with `error`, when the count failed.
std::optional<std::uint64_t> countKeyRange(const TableDef& table, const void* record, const KeyDef& key,
                                           Direction direction, int fixedColumns, bool fromStart,
                                           DbError& error);

// The rows a composed SELECT returns, counted with the statement as a
// subquery (it must be able to stand as one: a single SELECT, no trailing
// semicolon). nullopt, with `error`, when the count failed.
std::optional<std::uint64_t> countStatementRows(std::string_view select, DbError& error);

}  // namespace velt1::db
