// The browse's set-up (fields, related tables, orders, ranges, locators,
// buttons) and what it does with the window's events.
#include "platform/ui/browse_class.h"

#include <algorithm>

#include "platform/core/text.h"
#include "platform/db/literal.h"
#include "platform/ui/keys.h"
#include "platform/ui/sort_header.h"

namespace velt1::ui {

// When the name isn't a list of the window, list_ stays 0 and no list is fed, but the browse still
// joins the manager's items. Window, manager and related browses keep its address, so it must stay
// where it was made.
BrowseClass::BrowseClass(WindowManager& manager, std::string_view list, db::TableManager& primary)
    : manager_(manager), window_(manager.window()), primary_(primary) {
  if (const Control* c = window_.control(list); c != nullptr && c->kind() == ControlKind::List) {
    list_ = c->number;
    pageRows_ = c->pageRows();
    columns_ = static_cast<int>(c->def->columns.size());
    window_.setSource(list, this);
  }
  manager_.AddItem(*this);
}

BrowseClass::~BrowseClass() {
  recycle(std::move(rows_));
  manager_.RemoveItem(*this);
  if (Control* c = window_.control(list_); c != nullptr && c->source == this) c->source = nullptr;
  // Parent, children and sort header hold plain pointers to this browse; cutting them here lets it
  // go before the others do.
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  for (BrowseClass* child : children_) child->parent_ = nullptr;
  if (sortHeader_ != nullptr) sortHeader_->browse_ = nullptr;
}

void BrowseClass::AddField(std::string_view column) {
  const db::TableDef& table = primary_.table();
  const int index = table.columnIndex(column);
  if (index < 0) return;
  // The index is kept beside the binding so that tableColumn() can offer the column for a header
  // sort; fields from elsewhere carry -1.
  fields_.push_back({Binding::field(table, primary_.record(), index), index});
  needsFill_ = true;
}

void BrowseClass::AddField(db::TableManager& table, std::string_view column) {
  if (&table == &primary_) {
    AddField(column);
    return;
  }
  const int index = table.table().columnIndex(column);
  if (index < 0) return;
  fields_.push_back({Binding::field(table.table(), table.record(), index), -1});
  needsFill_ = true;
}

void BrowseClass::AddField(Binding variable) {
  fields_.push_back({variable, -1});
  needsFill_ = true;
}

bool BrowseClass::AddJoin(db::TableManager& parent, std::string_view key, const ColumnPairs& columns) {
  Join join{&parent, parent.table().key(key), {}};
  if (join.key == nullptr) return false;
  for (const auto& [to, from] : columns) {
    const int target = parent.table().columnIndex(to);
    const int source = primary_.table().columnIndex(from);
    // Nothing is stored until each pair is resolved, so a refused join leaves joins_ as it was.
    if (target < 0 || source < 0) return false;
    join.columns.emplace_back(target, source);
  }
  joins_.push_back(std::move(join));
  needsFill_ = true;
  return true;
}

bool BrowseClass::AddJoin(db::TableManager& parent, const db::RelationDef& relation) {
  // A key of the parent made of exactly the relation's columns, a unique
  // one before the others.
  const auto fits = [&](const db::KeyDef& key) {
    // Equal counts and each key column found in the relation make the match, whatever the order of
    // the columns.
    if (key.columns.size() != relation.columns.size()) return false;
    return std::all_of(key.columns.begin(), key.columns.end(), [&](std::string_view column) {
      return std::any_of(relation.columns.begin(), relation.columns.end(),
                         [&](const auto& pair) { return upper(pair.first) == upper(column); });
    });
  };
  const db::KeyDef* chosen = nullptr;
  for (const db::KeyDef& key : parent.table().keys) {
    // The first fitting key stands unless it isn't unique and a later one is: of A plain, B unique
    // and C unique, B is chosen.
    if (fits(key) && (chosen == nullptr || (key.unique && !chosen->unique))) chosen = &key;
  }
  return chosen != nullptr && AddJoin(parent, chosen->name, relation.columns);
}

void BrowseClass::SetFilter(std::string_view condition) {
  ownFilter_ = db::toSqlNotation(trim(condition));
  composeFilter();
}

// Returns the order's number from 1, or 0 for an unknown key; range and locator calls that follow
// a 0 land on the order added before it.
int BrowseClass::AddSortOrder(std::string_view key, std::string_view tab) {
  const db::KeyDef* found = primary_.table().key(key);
  if (found == nullptr) return 0;
  SortOrder o;
  o.key = found;
  for (std::string_view name : found->columns) {
    if (const int c = primary_.table().columnIndex(name); c >= 0) o.keyColumns.push_back(c);
  }
  o.tab = tab.empty() ? 0 : window_.number(tab);
  orders_.push_back(std::move(o));
  needsFill_ = true;
  return static_cast<int>(orders_.size());
}

// Range and locator calls go through here, so needsFill_ makes the rows be read again under the
// changed order. Null before the first AddSortOrder(), and then those calls add nothing.
BrowseClass::SortOrder* BrowseClass::lastOrder() {
  needsFill_ = true;
  return orders_.empty() ? nullptr : &orders_.back();
}

void BrowseClass::AddRange(std::string_view column) {
  const int index = primary_.table().columnIndex(column);
  if (SortOrder* o = lastOrder(); o != nullptr && index >= 0) {
    RangeColumn r;
    r.column = index;
    o->range.push_back(std::move(r));
  }
}

void BrowseClass::AddRange(std::string_view column, db::Value value) {
  const int index = primary_.table().columnIndex(column);
  if (SortOrder* o = lastOrder(); o != nullptr && index >= 0) {
    RangeColumn r;
    r.column = index;
    r.source = RangeSource::Fixed;
    r.value = std::move(value);
    o->range.push_back(std::move(r));
  }
}

void BrowseClass::AddRange(std::string_view column, Binding variable) {
  const int index = primary_.table().columnIndex(column);
  if (SortOrder* o = lastOrder(); o != nullptr && index >= 0) {
    RangeColumn r;
    r.column = index;
    r.source = RangeSource::Variable;
    r.variable = variable;
    o->range.push_back(std::move(r));
  }
}

void BrowseClass::AddRange(db::TableManager& parent, const ColumnPairs& columns) {
  SortOrder* o = lastOrder();
  if (o == nullptr) return;
  for (const auto& [from, to] : columns) {
    const int source = parent.table().columnIndex(from);
    const int target = primary_.table().columnIndex(to);
    if (source < 0 || target < 0) continue;
    RangeColumn r;
    r.column = target;
    r.source = RangeSource::Parent;
    r.parent = &parent;
    r.parentColumn = source;
    o->range.push_back(std::move(r));
  }
}

void BrowseClass::AddRange(BrowseClass& parent, const ColumnPairs& columns) {
  AddRange(parent.primary_, columns);
  // A browse follows one parent at most: a new one takes it out of the old one's children. The
  // search below keeps a second range on the same parent from listing it twice.
  if (parent_ != nullptr && parent_ != &parent) std::erase(parent_->children_, this);
  parent_ = &parent;
  if (std::find(parent.children_.begin(), parent.children_.end(), this) == parent.children_.end()) {
    parent.children_.push_back(this);
  }
}

void BrowseClass::AddLocator(LocatorKind kind, std::string_view entry, std::string_view column) {
  SortOrder* o = lastOrder();
  if (o == nullptr) return;
  o->locator = kind;
  o->entry = entry.empty() ? 0 : window_.number(entry);
  const db::TableDef& table = primary_.table();
  if (!column.empty()) {
    o->locatorColumn = table.columnIndex(column);
  } else if (const Control* c = window_.control(o->entry); c != nullptr) {
    // An entry on "PREFIX:COLUMN" of the list's table locates on that column.
    const std::string_view use = c->def->use;
    const std::size_t colon = use.find(':');
    if (colon != std::string_view::npos && upper(use.substr(0, colon)) == upper(table.prefix)) {
      o->locatorColumn = table.columnIndex(use.substr(colon + 1));
    }
  }
}

// Reads the list again in the order now in force, around the row that was
// selected (or the row after it, when the new range leaves it out).
void BrowseClass::reorder(const std::vector<db::Value>* keep) {
  // Before the window opens nothing is read: the first fill will use the order set by then.
  if (!opened_ && needsFill_) return;
  needsFill_ = false;
  if (keep == nullptr) {
    reload();
    return;
  }
  // Recorded as what the coming rows are read under; Ask() later primes an inserted record from
  // appliedRange_.
  appliedRange_ = rangeValues();
  appliedFilter_ = filter_;
  appliedSource_ = source_;
  ResetFromView();
  // The row to keep comes as a whole record and not as a position, because its position has to be
  // worked out in the new order.
  fillAround(positionOf(*keep), selected_);
}

void BrowseClass::SetSort(int order) {
  if (order < 1 || order > static_cast<int>(orders_.size())) return;
  if (order - 1 == current_ && headerSort_.empty()) return;
  const std::vector<db::Value> keep = selectedImage();
  current_ = order - 1;
  headerSort_.clear();
  if (sortHeader_ != nullptr) sortHeader_->dropped();
  reorder(keep.empty() ? nullptr : &keep);
}

void BrowseClass::SetHeaderSort(std::vector<db::OrderColumn> columns) {
  const std::vector<db::Value> keep = selectedImage();
  headerSort_ = std::move(columns);
  reorder(keep.empty() ? nullptr : &keep);
}

int BrowseClass::tableColumn(int column) const {
  if (column < 1 || column > static_cast<int>(fields_.size())) return -1;
  // With fields ARTICULO of the list's table and DESCRIPCION of a joined one, 1 gives ARTICULO's
  // index and 2 gives -1.
  return fields_[static_cast<std::size_t>(column - 1)].column;
}

void BrowseClass::SetSelectButton(std::string_view button) {
  SelectControl = window_.number(button);
  if (SelectControl == 0) return;
  const bool selecting = manager_.request == Request::Select;
  window_.setHidden(button, !selecting);
  if (selecting) {
    // The link is tested when the item is chosen, so clearing it later also disables the menu
    // item.
    Popup.AddItem("&Seleccionar", [this] {
      if (SelectControl != 0) Select();
    });
  }
}

void BrowseClass::SetUpdateButtons(std::string_view insert, std::string_view change, std::string_view remove,
                                   unsigned short procedure) {
  AskProcedure = procedure;
  // For a view request the links aren't set and no menu items are added, which leaves buttons,
  // keys and a confirmed row without an update to run.
  if (manager_.request == Request::View) return;
  InsertControl = window_.number(insert);
  ChangeControl = window_.number(change);
  DeleteControl = window_.number(remove);
  Popup.AddItem("&Insertar", [this] {
    if (InsertControl != 0) Ask(Request::Insert);
  });
  Popup.AddItem("&Cambiar", [this] {
    if (ChangeControl != 0) Ask(Request::Change);
  });
  Popup.AddItem("&Borrar", [this] {
    if (DeleteControl != 0) Ask(Request::Delete);
  });
}

bool BrowseClass::Select() {
  if (needsFill_) ensureFilled();
  if (rows_.empty()) return false;
  loadSelected();
  manager_.close(Response::Completed);
  return true;
}

// Runs the update procedure on the selected row (insert: on a buffer cleared
// and primed with the range's values), then reads the list again on the row
// the procedure left, or where the selection was when it saved nothing.
Response BrowseClass::Ask(Request request) {
  if (needsFill_) ensureFilled();
  if (AskProcedure == 0 || (request != Request::Insert && rows_.empty())) return Response::Cancelled;
  // Taken now because the update procedure works in the same buffer.
  const std::vector<db::Value> before = selectedImage();
  if (request == Request::Insert) {
    primary_.clearRecord();
    const db::TableDef& table = primary_.table();
    // The values the visible rows were read under are used: a range on the table's own buffer
    // could no longer be read, as that buffer was just cleared.
    for (const auto& [c, value] : appliedRange_) {
      const db::ColumnDef& column = table.columns[static_cast<std::size_t>(c)];
      column.access.set(primary_.record(), value, column.type);
    }
  } else {
    loadSelected();
  }
  const Response response = manager_.Run(AskProcedure, request);
  const bool saved = response == Response::Completed && request != Request::Delete;
  // A completed insert or change is followed to the row now in the buffer. After a delete or a
  // cancelled run the old row's position is used, and an insert cancelled on an empty list has
  // none.
  const std::vector<db::Value> position = saved ? positionOf(image()) : before.empty() ? before : positionOf(before);
  if (viewChanged()) {
    reload();
  } else {
    ResetFromView();
    fillAround(position, selected_);
  }
  return response;
}

// A confirmed row is selected when the window was opened to select, and otherwise changed; a
// cleared SelectControl doesn't turn the first into the second.
void BrowseClass::activate() {
  if (manager_.request == Request::Select) {
    if (SelectControl != 0) Select();
  } else if (ChangeControl != 0) {
    Ask(Request::Change);
  }
}

void BrowseClass::chooseOrderByTab(int sheet) {
  const int front = window_.currentTab(sheet);
  for (std::size_t i = 0; i < orders_.size(); ++i) {
    // Orders without a tab have 0 and are passed over. Of orders sharing a tab the first wins; the
    // third, i = 2, is SetSort(3).
    if (orders_[i].tab != 0 && orders_[i].tab == front) {
      SetSort(static_cast<int>(i) + 1);
      return;
    }
  }
}

// Returns Notify for a menu choice or a key it acted on, and Benign otherwise, even after a button
// ran an update.
Level BrowseClass::TakeEvent(const Event& event) {
  // The window's first publication comes before its OpenWindow event; the
  // rows are read once the procedure's set-up is done.
  if (event.kind == EventKind::OpenWindow || window_.isOpen()) opened_ = true;
  if (opened_ && needsFill_) ensureFilled();
  switch (event.kind) {
    case EventKind::Accepted: {
      const int c = event.control;
      // Cleared links are 0 too, so an event without a control would otherwise match one of them.
      if (c == 0) break;
      if (c == list_) activate();
      else if (c == SelectControl) Select();
      else if (c == InsertControl) Ask(Request::Insert);
      else if (c == ChangeControl) Ask(Request::Change);
      else if (c == DeleteControl) Ask(Request::Delete);
      else if (c == QueryControl && Query != nullptr) TakeQuery();
      else if (current_ < static_cast<int>(orders_.size())) {
        const SortOrder& o = orders_[static_cast<std::size_t>(current_)];
        if (o.locator != LocatorKind::None && o.entry == c) locateFromEntry(*window_.control(c));
      }
      break;
    }
    case EventKind::MenuChosen:
      if (event.control != list_) break;
      Popup.Ask(event.column);
      return Level::Notify;
    case EventKind::NewSelection:
      if (const Control* c = window_.control(event.control); c != nullptr && c->kind() == ControlKind::Sheet) {
        chooseOrderByTab(c->number);
      }
      break;
    case EventKind::AlertKey:
      // Insert and Delete act only from the list, so they stay free for editing in entries. The
      // test for 0 covers a browse without a list.
      if (event.control == 0 || event.control != list_) break;
      if (event.key == kInsertKey && InsertControl != 0) {
        Ask(Request::Insert);
        return Level::Notify;
      }
      if (event.key == kDeleteKey && DeleteControl != 0) {
        Ask(Request::Delete);
        return Level::Notify;
      }
      break;
    default: break;
  }
  return Level::Benign;
}

void BrowseClass::SetAlerts() {
  // Only linked actions get a key, so the buttons must be set before this runs. A link cleared
  // afterwards is caught by TakeEvent(), which tests it again.
  if (InsertControl != 0) window_.alert(kInsertKey);
  if (DeleteControl != 0) window_.alert(kDeleteKey);
}

}  // namespace velt1::ui
