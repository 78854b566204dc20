// A list source over rows held in memory (a vector, a queue): the selection
// lists of small queues, and tests.
//
//   std::vector<Item> items = …;
//   ui::MemoryListSource source = ui::listOf(items, [](const Item& i) {
//     return std::vector<ui::ListCell>{{i.code}, {numberText(i.price)}};
//   });
//   window.setSource("?List", &source);
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/queue.h"
#include "platform/ui/list_source.h"

namespace velt1::ui {

class MemoryListSource final : public ListSource {
 public:
  using Count = std::function<std::size_t()>;
  using Cells = std::function<std::vector<ListCell>(std::size_t row)>;
  using LocatorText = std::function<std::string(std::size_t row)>;

  // The rows are counted and read on each use, so rows added to or removed
  // from the container show at the next publish. `locatorText` gives the
  // text locate() compares, the rows being in its order; without it locate
  // compares the first cell.
  MemoryListSource(Count count, Cells cells, LocatorText locatorText = {});

  ListPage page(int rows) override;
  void move(int by, int pageRows) override;
  void toFirst() override;
  void toLast() override;
  bool locate(std::string_view text) override;
  void choose(int row) override;
  int currentRow() const override;

  // The selected row's 0-based place among all rows; npos when there are none.
  std::size_t position() const;
  void setPosition(std::size_t position);

 private:
  long size() const { return static_cast<long>(count_()); }
  void clampToRows();
  void keepSelectionOn(int rows);

  Count count_;
  Cells cells_;
  LocatorText locatorText_;
  long selected_ = 0;  // 0-based among all rows
  long top_ = 0;       // 0-based first row of the page
  int lastRows_ = 0;
};

template <class Row, class F>
MemoryListSource listOf(const std::vector<Row>& rows, F cellsOfRow) {
  return MemoryListSource([&rows] { return rows.size(); },
                          [&rows, cellsOfRow](std::size_t i) { return cellsOfRow(rows[i]); });
}

template <class Row, class F>
MemoryListSource listOf(const Queue<Row>& queue, F cellsOfRow) {
  return MemoryListSource([&queue] { return queue.records(); },
                          [&queue, cellsOfRow](std::size_t i) { return cellsOfRow(queue[i]); });
}

}  // namespace velt1::ui
