// The table managers of one thread, one per table, each bound to the thread's
// record buffer of its table: managers().MVM reads and writes buffers().MVM.
#pragma once

#include <string_view>

#include "components/qb40/tables.h"
#include "platform/db/table_manager.h"

namespace velt1::qb40 {

struct Managers {
#define VELT1_MANAGER_MEMBER(PREFIX) db::TableManager PREFIX{tableOf<PREFIX##Record>(), &buffers().PREFIX};
  VELT1_ALL_TABLES(VELT1_MANAGER_MEMBER)
#undef VELT1_MANAGER_MEMBER
};

Managers& managers();

// The manager of a table by prefix (case-insensitive); null when unknown.
db::TableManager* findManager(std::string_view prefix);

}  // namespace velt1::qb40
