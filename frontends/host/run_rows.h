// The rows `velt1 run --where` puts into the record buffers before a form
// runs: the form's own row to change, delete or view, and the rows its
// callers would leave in their buffers (the header of a line form).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace velt1::host {

// One `--where [TABLE:]COLUMN=VALUE`, checked against the declared tables.
struct RowCondition {
  std::string table;   // prefix, upper case
  std::string column;  // the column's program name
  int index = 0;       // the column's place in its table
  db::Value value;     // typed as the column
  std::string text;    // as given, for messages
};

// Reads one --where argument; `formTable` is the table of the form, taken
// when no table is named. False with a Spanish message when the table or
// the column does not exist or the value is not one of the column's type.
bool parseCondition(std::string_view argument, std::string_view formTable, RowCondition& condition,
                    std::string& error);

// On the procedure's thread: reads, table by table, the one row that meets
// every condition on it into the table's buffer, as a caller would leave
// it. An empty answer when each table had exactly one row; else a Spanish
// message naming the table and the conditions (none found, several found,
// or the database's error).
std::string readRows(const std::vector<RowCondition>& conditions);

}  // namespace velt1::host
