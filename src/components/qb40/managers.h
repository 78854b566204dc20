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

namespace velt1::qb40 {

// Opens (closes) a table together with every table it is related to, as a
// procedure opens the tables it reads through their relations.
void openRelated(std::string_view prefix);
void closeRelated(std::string_view prefix);

// Ranges the child's ordered read on `key` to the rows related to the row in
// the parent's record buffer: the relation's columns are copied into the
// child's buffer and the key's leading relation columns are held fixed.
// false when the tables are not related or the key does not lead with the
// relation's columns.
bool setRelated(std::string_view parent, std::string_view child, const db::KeyDef& key,
                db::Direction direction = db::Direction::Forward);

}  // namespace velt1::qb40
