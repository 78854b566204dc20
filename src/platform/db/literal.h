// SQL literals for composed statements.
//
// Every value a procedure places in SQL text becomes one complete quoted
// literal: quotes are doubled, tabs and line breaks are kept. A value with a
// NUL or invalid UTF-8 cannot be written safely; its literal carries a byte
// that is never valid UTF-8, so the statement it lands in is refused by the
// connection without being sent.
#pragma once

#include <string>
#include <string_view>

namespace velt1::db {

std::string sqlLiteral(std::string_view value);
bool isRefusedLiteral(std::string_view literal);

// A filter written in program notation (VSV:IDVARIABLE) in SQL notation
// (VSV.IDVARIABLE): the colon between a table prefix and a column becomes a
// point, outside quoted literals only.
std::string toSqlNotation(std::string_view filter);

}  // namespace velt1::db
