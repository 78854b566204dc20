// Reading and writing the security tables through this thread's connection.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace velt1::nuv40::detail {

// This thread's connection; null when it cannot be opened.
db::Connection* connection();

// The value clipped and cut to the declared width of the table's column, as
// a record buffer would hold it.
std::string fitColumn(const db::TableDef& table, std::string_view column, std::string_view value);

// The outcome of reading one row: a failed read is kept apart from a missing
// row so that callers can fail closed.
enum class Lookup { Found, Missing, Failed };

// Runs the query and hands its first row to read.
Lookup firstRow(db::Connection& conn, std::string_view sql, std::span<const db::Value> params,
                const std::function<void(const db::Rows&)>& read);

// Runs a statement on this thread's connection.
db::DbError run(std::string_view sql, std::span<const db::Value> params, std::int64_t* rowsAffected = nullptr);

}  // namespace velt1::nuv40::detail
