// The browse's query by example: its fields, and its conditions joined to
// the view's SQL filter.
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/query_list.h"

namespace velt1::ui {

void BrowseClass::UpdateQuery(QueryListClass& query, bool caseless) {
  const Control* list = window_.control(list_);
  if (list == nullptr) return;
  const db::TableDef& table = primary_.table();
  for (int i = 0; i < columns_ && i < static_cast<int>(fields_.size()); ++i) {
    const int column = fields_[static_cast<std::size_t>(i)].column;
    if (column < 0) continue;  // a related table's or a local: not in the view's SQL
    const db::ColumnDef& c = table.columns[static_cast<std::size_t>(column)];
    const ListColumnDef& shown = list->def->columns[static_cast<std::size_t>(i)];
    query.AddItem({std::string(c.sqlName), trim(shown.header), std::string(shown.picture), c.type, caseless});
  }
}

Response BrowseClass::TakeQuery() {
  if (Query == nullptr) return Response::Cancelled;
  const Response response = Query->Ask();
  if (response == Response::Completed) {
    SetQueryFilter(Query->GetFilter());
    needsFill_ = false;
    reload();
  }
  return response;
}

void BrowseClass::SetQueryFilter(std::string_view condition) {
  queryFilter_ = trim(condition);
  composeFilter();
}

// The procedure's filter in parentheses (it may hold an OR), then the
// query's conditions, each joined by " AND ".
void BrowseClass::composeFilter() {
  if (queryFilter_.empty()) filter_ = ownFilter_;
  else if (ownFilter_.empty()) filter_ = queryFilter_;
  else filter_ = "(" + ownFilter_ + ") AND " + queryFilter_;
}

}  // namespace velt1::ui
