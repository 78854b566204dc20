// Small helpers of the business-function library for reading and writing
// its own tables through this thread's connection with bound values.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace velt1::drom::detail {

// The value cut to the declared width of the table's column, so a long
// argument is stored cut as a record buffer would cut it.
std::string fitColumn(const db::TableDef& table, std::string_view column, std::string_view value);

// The first column of the statement's first row; nullopt when there is no
// row or the statement failed.
std::optional<std::string> firstText(db::Connection& conn, std::string_view sql,
                                     std::span<const db::Value> params);

}  // namespace velt1::drom::detail
