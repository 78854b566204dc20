/*
 * Serves list pages from rows reached through callbacks, keeping the selected row and the top of
 * the page as 0-based indexes. Moves change these two, then clamp them to the current row count
 * and scroll until the selection is visible. page() also records its height, which toLast, locate,
 * choose and setPosition use later because they are not given one.
 */
#include "platform/ui/memory_list_source.h"

#include <algorithm>
#include <utility>

#include "platform/core/text.h"

namespace velt1::ui {

MemoryListSource::MemoryListSource(Count count, Cells cells, LocatorText locatorText)
    : count_(std::move(count)), cells_(std::move(cells)), locatorText_(std::move(locatorText)) {}

void MemoryListSource::clampToRows() {
  const long n = size();
  // The empty case is separate because std::clamp needs a lower bound no greater than the upper,
  // and n - 1 would be -1.
  selected_ = n == 0 ? 0 : std::clamp(selected_, 0L, n - 1);
  top_ = std::max(0L, std::min(top_, n - 1));
}

// Scrolls no further than needed: with 20 rows, a height of 5, top 3 and selection 12, top becomes
// 8 and the page shows 8 to 12. The first step keeps the last page full where there are enough
// rows.
void MemoryListSource::keepSelectionOn(int rows) {
  const long n = size();
  const long height = std::max(1, rows);
  top_ = std::min(top_, std::max(0L, n - height));
  if (selected_ < top_) top_ = selected_;
  if (selected_ >= top_ + height) top_ = selected_ - height + 1;
  top_ = std::max(0L, top_);
}

ListPage MemoryListSource::page(int rows) {
  clampToRows();
  keepSelectionOn(rows);
  lastRows_ = rows;
  ListPage page;
  const long n = size();
  for (long i = top_; i < n && i < top_ + rows; ++i) page.rows.push_back(cells_(static_cast<std::size_t>(i)));
  page.selected = n == 0 ? 0 : static_cast<int>(selected_ - top_) + 1;
  return page;
}

void MemoryListSource::move(int by, int pageRows) {
  clampToRows();
  selected_ += by;
  // Top and selection shift together: from top 10 and selection 13, a move of 10 on a 10-row page
  // gives 20 and 23, still the fourth row.
  if (pageRows > 0 && (by >= pageRows || -by >= pageRows)) top_ += by;
  clampToRows();
  keepSelectionOn(pageRows);
}

void MemoryListSource::toFirst() {
  selected_ = 0;
  top_ = 0;
}

void MemoryListSource::toLast() {
  selected_ = std::max(0L, size() - 1);
  top_ = selected_;
  clampToRows();
  keepSelectionOn(lastRows_);
}

bool MemoryListSource::locate(std::string_view text) {
  const long n = size();
  if (n == 0) return false;
  const std::string wanted = upper(clip(text));
  // The last row is the answer when no key reaches the wanted text.
  long found = n - 1;
  for (long i = 0; i < n; ++i) {
    const auto row = static_cast<std::size_t>(i);
    std::string key;
    if (locatorText_) key = locatorText_(row);
    else if (auto cells = cells_(row); !cells.empty()) key = cells.front().text;
    if (upper(clip(key)) >= wanted) {
      found = i;
      break;
    }
  }
  selected_ = found;
  keepSelectionOn(lastRows_);
  return true;
}

void MemoryListSource::choose(int row) {
  if (row < 1 || (lastRows_ > 0 && row > lastRows_)) return;
  const long wanted = top_ + row - 1;
  if (wanted < size()) selected_ = wanted;
}

int MemoryListSource::currentRow() const {
  if (size() == 0) return 0;
  return static_cast<int>(selected_ - top_) + 1;
}

std::size_t MemoryListSource::position() const {
  // Without rows the result is the largest size_t, which is no valid index.
  if (size() == 0) return static_cast<std::size_t>(-1);
  return static_cast<std::size_t>(std::clamp(selected_, 0L, size() - 1));
}

void MemoryListSource::setPosition(std::size_t position) {
  selected_ = static_cast<long>(position);
  clampToRows();
  keepSelectionOn(lastRows_);
}

}  // namespace velt1::ui
