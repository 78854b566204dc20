// Outcome of a database operation. The run-time reports failures as an error
// text, an error code and the file error message; callers turn "busy" into
// their own messages.
#pragma once

#include <string>

namespace velt1::db {

enum class Status {
  Ok,
  Error,    // the engine refused or failed the statement
  Busy,     // a lock was not granted within the timeout
  Refused,  // the statement was not sent: it holds a refused value (see sqlLiteral)
};

struct DbError {
  Status status = Status::Ok;
  std::string text;       // the run-time's error text, such as "Error de base de datos"
  std::string code;       // SQLSTATE on PostgreSQL, the extended result code on SQLite
  std::string fileError;  // the engine's own message
  bool ok() const { return status == Status::Ok; }
};

}  // namespace velt1::db
