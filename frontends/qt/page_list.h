// A list control: a table of exactly the rows of the visible page and a
// scroll bar beside it. The rows come from the procedure, one page at a
// time; clicks, wheel turns, keys, typed characters and the scroll bar go
// back to it as inputs, so the list costs the same on ten rows and on ten
// million.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "platform/ui/list_page.h"
#include "platform/ui/window_view.h"

class QScrollBar;
class QTableWidget;

namespace velt1::qt {

class PageList : public QWidget {
 public:
  using Sender = std::function<void(ui::Input)>;
  // `before` runs before every input, so edits pending in other widgets
  // reach the procedure first.
  PageList(const ui::ControlView& control, Sender send, std::function<void()> before, QWidget* parent);

  void showPage(const ui::ListPage& page);
  void setHeaders(const std::vector<std::string>& shown);
  void setColours(ui::Colour text, ui::Colour background);
  // The items of the list's context menu; none: the list offers no menu.
  void setMenu(const std::vector<std::string>& items) { menu_ = items; }

  QTableWidget* table() const { return table_; }
  QScrollBar* scrollBar() const { return scrollBar_; }
  // The page shown last.
  const ui::ListPage& page() const { return page_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void input(ui::Input in);
  void scroll(ui::ScrollAction action);
  void placeThumb();
  void paintRow(int row);

  int number_;
  int rows_;
  std::vector<ui::ListColumnView> columns_;
  std::vector<bool> numbers_;  // columns shown right-aligned
  Sender send_;
  std::function<void()> before_;
  QTableWidget* table_;
  QScrollBar* scrollBar_;
  ui::ListPage page_;
  std::vector<std::string> menu_;
  ui::Colour text_ = ui::kNoColour;
  ui::Colour background_ = ui::kNoColour;
  // Where the page lies as far as the person's moves tell: at the first
  // rows, at the last ones, or in between.
  enum class Place { First, Middle, Last } place_ = Place::First;
};

}  // namespace velt1::qt
