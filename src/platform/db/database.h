// The process's database and the connection of each thread.
//
// The location is set once for the process (the host, `velt1 init`, a test);
// each thread opens its own connection on first use, and opens it again when
// the location changes.
#pragma once

#include <string>

#include "platform/db/connection.h"

namespace velt1::db {

void setDatabaseUrl(const std::string& url, const ConnectOptions& options = {});
std::string databaseUrl();

// This thread's connection, opened on first use; null when it cannot be
// opened (error says why).
Connection* threadConnection(DbError& error);
// Closes this thread's connection (a thread ending closes it too).
void closeThreadConnection();

}  // namespace velt1::db
