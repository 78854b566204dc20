/*
 * Turns header clicks on a browse's list into an ordering. TakeEvent passes a click to Click or
 * ClearSort; those change sorted_, hand the browse the matching table columns and rewrite the
 * headers from the texts kept at construction. The object registers with the manager and the
 * browse and takes itself out in its destructor, so the manager must outlive it.
 */
#include "platform/ui/sort_header.h"

#include <algorithm>

#include <fmt/format.h>

namespace velt1::ui {

SortHeaderClass::SortHeaderClass(WindowManager& manager, BrowseClass& browse)
    : manager_(manager), browse_(&browse) {
  if (const Control* list = manager_.window().control(browse.list())) {
    for (const ListColumnDef& column : list->def->columns) headers_.emplace_back(column.header);
  }
  browse.sortHeader_ = this;
  manager_.AddItem(*this);
}

SortHeaderClass::~SortHeaderClass() {
  manager_.RemoveItem(*this);
  // Another sort header may hold this place in the browse by now; its pointer is left alone.
  if (browse_ != nullptr && browse_->sortHeader_ == this) browse_->sortHeader_ = nullptr;
}

void SortHeaderClass::Init() {
  if (!sorted_.empty()) ClearSort();
}

Level SortHeaderClass::TakeEvent(const Event& event) {
  if (browse_ == nullptr || event.kind != EventKind::HeaderPressed || event.control != browse_->list()) {
    return Level::Benign;
  }
  // Column 0 stands for the clear command.
  if (event.column == 0) ClearSort();
  else Click(event.column);
  return Level::Notify;
}

void SortHeaderClass::Kill() {
  sorted_.clear();
}

void SortHeaderClass::Click(int column) {
  if (browse_ == nullptr || browse_->tableColumn(column) < 0) return;
  const auto found =
      std::find_if(sorted_.begin(), sorted_.end(), [column](const Sorted& s) { return s.column == column; });
  // A repeated column flips in place and keeps its rank: clicks on 3, 1, 3 give 3 descending, then
  // 1 ascending.
  if (found != sorted_.end()) found->descending = !found->descending;
  else sorted_.push_back({column, false});
  std::vector<db::OrderColumn> order;
  for (const Sorted& s : sorted_) order.push_back({browse_->tableColumn(s.column), s.descending});
  browse_->SetHeaderSort(std::move(order));
  showHeaders();
}

void SortHeaderClass::ClearSort() {
  sorted_.clear();
  if (browse_ != nullptr) browse_->SetHeaderSort({});
  showHeaders();
}

// SetHeaderSort is not called here, because it would replace the order the browse has just put in
// force.
void SortHeaderClass::dropped() {
  sorted_.clear();
  showHeaders();
}

void SortHeaderClass::showHeaders() {
  if (browse_ == nullptr) return;
  const Control* list = manager_.window().control(browse_->list());
  if (list == nullptr) return;
  for (std::size_t i = 0; i < headers_.size(); ++i) {
    const int column = static_cast<int>(i) + 1;
    const auto found =
        std::find_if(sorted_.begin(), sorted_.end(), [column](const Sorted& s) { return s.column == column; });
    // Index 1 in sorted_ shows as [2]; starting from headers_ keeps old marks from piling up.
    const std::string text = found == sorted_.end()
                                 ? headers_[i]
                                 : fmt::format("{} [{}]", headers_[i], found - sorted_.begin() + 1);
    manager_.window().setColumnHeader(list->name, column, text);
  }
}

}  // namespace velt1::ui
