// The browse's page: the rows it holds, the moves that read the rows next to
// them by keyset, and the selected row put back into the buffers.
#include <algorithm>
#include <cstdlib>

#include "platform/ui/browse_class.h"

namespace velt1::ui {

void BrowseClass::ensureFilled() {
  if (!needsFill_) return;
  needsFill_ = false;
  reload();
}

// The range's sources or the filter no longer say what the rows held were
// read under.
bool BrowseClass::viewChanged() const {
  if (filter_ != appliedFilter_ || source_ != appliedSource_) return true;
  const auto now = rangeValues();
  if (now.size() != appliedRange_.size()) return true;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i].first != appliedRange_[i].first || !sameValues({now[i].second}, {appliedRange_[i].second})) {
      return true;
    }
  }
  return false;
}

// The list read anew from its first row.
void BrowseClass::reload() {
  appliedRange_ = rangeValues();
  appliedFilter_ = filter_;
  appliedSource_ = source_;
  ResetFromView();
  replaceRows(read(db::Direction::Forward, {}, true, pageRows_));
  selected_ = 0;
  loadSelected();
}

// A page holding the row at `position` (or the next one) on place `slot`:
// the rows before it, then it and those after; near the end of the list the
// page fills from above.
void BrowseClass::fillAround(const std::vector<db::Value>& position, int slot) {
  if (position.empty()) {
    reload();
    return;
  }
  slot = std::clamp(slot, 0, pageRows_ - 1);
  RowList before = slot > 0 ? read(db::Direction::Backward, position, false, slot) : RowList{};
  RowList after = read(db::Direction::Forward, position, true, pageRows_ - static_cast<int>(before.size()));
  const int held = static_cast<int>(before.size() + after.size());
  if (held < pageRows_ && static_cast<int>(before.size()) == slot) {
    const std::vector<db::Value> from = before.empty() ? position : positionOf(before.back().image);
    RowList more = read(db::Direction::Backward, from, false, pageRows_ - held);
    std::move(more.begin(), more.end(), std::back_inserter(before));
    keepList(std::move(more));
  }
  selected_ = after.empty() ? std::max(0, static_cast<int>(before.size()) - 1) : static_cast<int>(before.size());
  std::reverse(before.begin(), before.end());
  replaceRows(std::move(before));
  std::move(after.begin(), after.end(), std::back_inserter(rows_));
  keepList(std::move(after));
  loadSelected();
}

// The selected row into the table's buffer, with its related rows and its
// fields' variables; an empty list leaves a cleared buffer holding the
// range's values (what an insert starts from). Lists ranged by this one's
// row follow.
void BrowseClass::loadSelected() {
  if (rows_.empty()) {
    primary_.clearRecord();
    const db::TableDef& table = primary_.table();
    for (const auto& [c, value] : appliedRange_) {
      const db::ColumnDef& column = table.columns[static_cast<std::size_t>(c)];
      column.access.set(primary_.record(), value, column.type);
    }
    clearJoins();
  } else {
    const BrowseRow& row = rows_[static_cast<std::size_t>(selected_)];
    restore(row.image);
    primary_.rememberRecord();
    readJoins();
    for (std::size_t i = 0; i < fields_.size() && i < row.values.size(); ++i) fields_[i].binding.set(row.values[i]);
  }
  for (BrowseClass* child : children_) child->parentMoved();
}

void BrowseClass::parentMoved() {
  if (!needsFill_ && viewChanged()) reload();
}

ListPage BrowseClass::page(int rows) {
  if (opened_) ensureFilled();
  ListPage out;
  const int shown = std::min(rows, static_cast<int>(rows_.size()));
  for (int i = 0; i < shown; ++i) out.rows.push_back(rows_[static_cast<std::size_t>(i)].cells);
  out.selected = shown == 0 ? 0 : std::min(selected_, shown - 1) + 1;
  return out;
}

// The rows next to the page are read from its first or last row on, as many
// as the move needs: a whole page for page up and down (the selection keeps
// its place on the page), the rows the selection passes for a shorter move.
void BrowseClass::move(int by, int) {
  if (needsFill_) ensureFilled();
  if (rows_.empty()) {
    reload();
    return;
  }
  const bool wholePage = std::abs(by) >= pageRows_;
  const int target = selected_ + by;
  if (by > 0) {
    const int held = static_cast<int>(rows_.size());
    const int need = wholePage ? by : std::max(0, target - (held - 1));
    RowList more = need > 0 ? read(db::Direction::Forward, positionOf(rows_.back().image), false, need) : RowList{};
    std::move(more.begin(), more.end(), std::back_inserter(rows_));
    keepList(std::move(more));
    const int total = static_cast<int>(rows_.size());
    const int shift = std::max(0, total - pageRows_);
    for (int i = 0; i < shift; ++i) recycle(std::move(rows_[static_cast<std::size_t>(i)]));
    rows_.erase(rows_.begin(), rows_.begin() + shift);
    selected_ = std::min(target, total - 1) - shift;
  } else if (by < 0) {
    const int need = wholePage ? -by : std::max(0, -target);
    RowList more = need > 0 ? read(db::Direction::Backward, positionOf(rows_.front().image), false, need) : RowList{};
    const int added = static_cast<int>(more.size());
    std::reverse(more.begin(), more.end());
    rows_.insert(rows_.begin(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    keepList(std::move(more));
    selected_ = std::clamp(target + added, 0, static_cast<int>(rows_.size()) - 1);
    while (static_cast<int>(rows_.size()) > pageRows_) {
      recycle(std::move(rows_.back()));
      rows_.pop_back();
    }
  }
  loadSelected();
}

void BrowseClass::toFirst() {
  if (needsFill_) {
    ensureFilled();
    return;
  }
  replaceRows(read(db::Direction::Forward, {}, true, pageRows_));
  selected_ = 0;
  loadSelected();
}

void BrowseClass::toLast() {
  needsFill_ = false;
  replaceRows(read(db::Direction::Backward, {}, true, pageRows_));
  std::reverse(rows_.begin(), rows_.end());
  selected_ = std::max(0, static_cast<int>(rows_.size()) - 1);
  loadSelected();
}

void BrowseClass::choose(int row) {
  if (needsFill_) ensureFilled();
  if (row < 1 || row > static_cast<int>(rows_.size())) return;
  selected_ = row - 1;
  loadSelected();
}

int BrowseClass::currentRow() const { return rows_.empty() ? 0 : selected_ + 1; }

// Read again around the selected row, keeping its place on the page; a new
// range or filter reads from the first row.
void BrowseClass::refresh() {
  if (needsFill_ || rows_.empty() || viewChanged()) {
    needsFill_ = false;
    reload();
    return;
  }
  const std::vector<db::Value> position = positionOf(rows_[static_cast<std::size_t>(selected_)].image);
  ResetFromView();
  fillAround(position, selected_);
}

void BrowseClass::Reset(bool force) {
  if (force) return;  // the manager refreshes the list's source itself
  if (needsFill_) {
    if (opened_) ensureFilled();
  } else if (viewChanged()) {
    reload();
  }
}

std::vector<db::Value> BrowseClass::selectedImage() const {
  return rows_.empty() ? std::vector<db::Value>{} : rows_[static_cast<std::size_t>(selected_)].image;
}

const BrowseRow* BrowseClass::current() const {
  return rows_.empty() ? nullptr : &rows_[static_cast<std::size_t>(selected_)];
}

}  // namespace velt1::ui
