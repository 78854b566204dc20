#include "components/qb40/managers.h"

#include "platform/core/text.h"

namespace velt1::qb40 {

Managers& managers() {
  thread_local Managers threadManagers;
  return threadManagers;
}

db::TableManager* findManager(std::string_view prefix) {
  const std::string wanted = upper(prefix);
#define VELT1_MANAGER_FIND(PREFIX) \
  if (wanted == #PREFIX) return &managers().PREFIX;
  VELT1_ALL_TABLES(VELT1_MANAGER_FIND)
#undef VELT1_MANAGER_FIND
  return nullptr;
}

}  // namespace velt1::qb40
