#include "platform/db/schema.h"

#include "platform/core/text.h"

namespace velt1::db {

int TableDef::columnIndex(std::string_view wanted) const {
  const std::string key = upper(wanted);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (upper(columns[i].name) == key || upper(columns[i].sqlName) == key) return static_cast<int>(i);
  }
  return -1;
}

const KeyDef* TableDef::key(std::string_view wanted) const {
  const std::string name = upper(wanted);
  for (const KeyDef& k : keys) {
    if (upper(k.name) == name) return &k;
  }
  return nullptr;
}

}  // namespace velt1::db
