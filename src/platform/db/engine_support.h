// What the two engine connections share: the run-time's error texts, the
// check that keeps unsafe text from being sent, password scrubbing and the
// conversions of dates between the run-time and SQL.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/db/result.h"
#include "platform/db/value.h"

namespace velt1::db::detail {

inline constexpr std::string_view kErrorText = "Error de base de datos";
inline constexpr std::string_view kBusyText = "Tablas ocupadas por otro usuario";
inline constexpr std::string_view kRefusedText = "Valor no admitido en la sentencia SQL";
inline constexpr std::string_view kOpenText = "No se pudo abrir la base de datos";

DbError engineError(std::string code, std::string message);
DbError busyError(std::string code, std::string message);
// A misuse the connection finds itself (commit without a transaction, a
// wrong number of parameters); nothing was sent.
DbError usageError(std::string message);

// Refused unless the statement and every text parameter are valid UTF-8
// without NUL bytes: such text is never sent to an engine.
DbError checkSendable(std::string_view sql, std::span<const Value> params);

// Table names for LOCK TABLE: plain or schema-qualified identifiers only, so
// that a name can never carry SQL of its own.
bool isPlainTableName(std::string_view name);

// SELECT, WITH, VALUES or TABLE: a statement that a cursor can read.
bool isRowQuery(std::string_view sql);

// Text with the value of every "password=" and the password of a URL's
// "user:password@" replaced; `password`, when known, is also hidden wherever
// it appears.
std::string scrubPassword(std::string_view text, std::string_view password = {});

// A run-time date as yyyymmdd, 0 for no date or one out of range.
std::int64_t yyyymmddOf(std::int32_t date);
// A stored date as a run-time day number: yyyymmdd digits or an ISO
// yyyy-mm-dd text; 0 for anything else.
std::int32_t dateOfText(std::string_view text);
std::int32_t dateOfYyyymmdd(std::int64_t value);

}  // namespace velt1::db::detail
