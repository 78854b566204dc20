/*
 * Finds table managers by prefix and uses the relation list to open, close or range tables
 * together. The managers belong to the calling thread and work on that thread's record buffers, so
 * a parent row must be read on the same thread that then calls setRelated. That call copies the
 * parent's linking values into the child's buffer and sets a ranged read on the child, leaving the
 * caller to fetch the rows.
 */
#include "components/qb40/managers.h"

#include <algorithm>

#include "platform/core/text.h"

namespace velt1::qb40 {

Managers& managers() {
  // Building the managers calls buffers() first, so the thread's buffers exist before the managers
  // that point at them and are destroyed after them.
  thread_local Managers threadManagers;
  return threadManagers;
}

db::TableManager* findManager(std::string_view prefix) {
  const std::string wanted = upper(prefix);
// Expands to one comparison per entry of VELT1_ALL_TABLES, so a table added to that list is found
// here without further change.
#define VELT1_MANAGER_FIND(PREFIX) \
  if (wanted == #PREFIX) return &managers().PREFIX;
  VELT1_ALL_TABLES(VELT1_MANAGER_FIND)
#undef VELT1_MANAGER_FIND
  return nullptr;
}

}  // namespace velt1::qb40

namespace velt1::qb40 {
namespace {

template <class F>
void forRelated(std::string_view prefix, F&& action) {
  const std::string name = upper(prefix);
  if (db::TableManager* self = findManager(name)) action(*self);
  for (const db::RelationDef& relation : allRelations()) {
    // The table may stand on either side of a relation: for MVI this yields CAI, TRA and PRO as
    // parents and MVM as a child. An empty result means the relation does not concern it.
    const std::string_view other = relation.parent == name  ? relation.child
                                   : relation.child == name ? relation.parent
                                                            : std::string_view();
    if (other.empty() || other == name) continue;
    if (db::TableManager* related = findManager(other)) action(*related);
  }
}

const db::RelationDef* findRelation(std::string_view parent, std::string_view child) {
  for (const db::RelationDef& relation : allRelations()) {
    if (relation.parent == parent && relation.child == child) return &relation;
  }
  return nullptr;
}

}  // namespace

void openRelated(std::string_view prefix) {
  forRelated(prefix, [](db::TableManager& manager) { manager.open(); });
}

void closeRelated(std::string_view prefix) {
  forRelated(prefix, [](db::TableManager& manager) { manager.close(); });
}

bool setRelated(std::string_view parent, std::string_view child, const db::KeyDef& key,
                db::Direction direction) {
  const std::string parentName = upper(parent);
  const std::string childName = upper(child);
  const db::RelationDef* relation = findRelation(parentName, childName);
  db::TableManager* from = findManager(parentName);
  db::TableManager* to = findManager(childName);
  if (relation == nullptr || from == nullptr || to == nullptr) return false;
  const db::TableDef& parentTable = from->table();
  const db::TableDef& childTable = to->table();
  for (const auto& [parentColumn, childColumn] : relation->columns) {
    const int sourceIndex = parentTable.columnIndex(parentColumn);
    const int targetIndex = childTable.columnIndex(childColumn);
    if (sourceIndex < 0 || targetIndex < 0) return false;
    const db::ColumnDef& source = parentTable.columns[static_cast<std::size_t>(sourceIndex)];
    const db::ColumnDef& target = childTable.columns[static_cast<std::size_t>(targetIndex)];
    // The parent's buffer must already hold the wanted row. Values copied here stay in the child's
    // buffer even if the key check below returns false.
    target.access.set(to->record(), source.access.get(from->record(), source.type), target.type);
  }
  // The key's leading columns that the relation fixes form the range.
  int fixed = 0;
  // Counting stops at the first key column outside the relation. For CAI to MVI, MVILLAVE1 matches
  // COMPANIA, BODEGA, ANO and MES and stops at TRANS, so fixed is 4 and the range is accepted;
  // MVILLAVE stops at CNSMVI with 2 of 4 and is refused.
  for (std::string_view keyColumn : key.columns) {
    const bool related = std::any_of(relation->columns.begin(), relation->columns.end(),
                                     [&](const auto& pair) { return upper(pair.second) == upper(keyColumn); });
    if (!related) break;
    ++fixed;
  }
  if (fixed < static_cast<int>(relation->columns.size())) return false;
  to->set(key, direction, fixed, true);
  return true;
}

}  // namespace velt1::qb40
