// Where a list control takes its rows from. A list shows a page of rows
// around a selected one; the source keeps that position, so a source over a
// database view can page with keyset reads and never load the whole view.
//
// The list control calls page() each time its window publishes, so page()
// answers from the rows the source already holds; the moves and refresh()
// are where a source reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/list_page.h"

namespace velt1::ui {

class ListSource {
 public:
  virtual ~ListSource() = default;

  // The visible page, at most `rows` rows, holding the selected row. Cells
  // carry plain values (numbers as numberText, dates as day numbers); the
  // list formats them with its columns' pictures.
  virtual ListPage page(int rows) = 0;

  // Moves the selection by `by` rows (negative: up), stopping at the first
  // and last rows. A move of a whole page (`by` at least `pageRows` either
  // way: page up, page down) shifts the page by as many rows, so the
  // selection keeps its place on it; a shorter move scrolls only as far as
  // the selection needs.
  virtual void move(int by, int pageRows) = 0;
  virtual void toFirst() = 0;
  virtual void toLast() = 0;
  // Selects the first row at or after `text` in the source's locator order;
  // false when the source has no rows.
  virtual bool locate(std::string_view text) = 0;
  // Selects a row of the last page given, 1-based.
  virtual void choose(int row) = 0;
  // The selected row's place on the page, 1-based; 0 when none.
  virtual int currentRow() const = 0;
  // The rows changed under the source (a filter, an insert, a delete): read
  // them again around the selection.
  virtual void refresh() {}
  // The items of the list's context menu as offered now.
  virtual std::vector<std::string> menuItems() const { return {}; }
};

}  // namespace velt1::ui
