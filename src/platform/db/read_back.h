// The keyed read a table manager sends with an insert (insertReadingBack),
// kept until takeInserted answers it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/table_manager.h"

namespace velt1::db {

struct TableManager::ReadBack {
  // The statement: the last row, by the identity, of the rows whose other
  // key columns hold the buffer's values. Composed once per key.
  const KeyDef* key = nullptr;
  std::vector<int> columns;
  std::string sql;
  std::vector<Value> params;
  // What the insert left: its rows, and the key's values, the connection and
  // its traffic once the insert was answered, to tell that nothing came
  // between.
  std::unique_ptr<Rows> rows;
  std::vector<Value> values;
  Connection* connection = nullptr;
  Traffic traffic;
};

}  // namespace velt1::db
