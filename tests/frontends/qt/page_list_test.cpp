// A list of ten million rows through the Qt display: the widget holds only
// the visible page, the procedure is asked only for that page, and the
// scroll bar, the keys and typed characters move it; cell colours and the
// selected row's colours show as published.
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "colours.h"
#include "page_list.h"
#include "platform/ui/control_def.h"
#include "platform/ui/list_source.h"
#include "platform/ui/window.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;

constexpr long kRows = 10'000'000;
// Shared by the control, the source and the checks. With 10,000,000 rows the last full page starts
// at 10,000,000 - 8 + 1 = 9,999,993.
constexpr int kPageRows = 8;

constexpr ui::Colour kRed = ui::rgb(200, 0, 0);
constexpr ui::Colour kYellow = ui::rgb(255, 255, 0);
constexpr ui::Colour kNavy = ui::rgb(0, 0, 128);

// Rows made on demand: row n shows "n" and n * 2; odd rows are red, the
// selected row yellow on navy. The largest page ever asked is kept.
class ManyRows : public ui::ListSource {
 public:
  // Builds the rows from top_ on, stopping at kRows, so a page near the end may be shorter than
  // asked. The selection is given as a position in the page counted from 1: with top_ 9 and row 10
  // selected it is 2.
  ui::ListPage page(int rows) override {
    largest = std::max(largest.load(), rows);
    ui::ListPage p;
    for (long n = top_; n < top_ + rows && n <= kRows; ++n) {
      ui::CellColours colours;
      if (n % 2 == 1) colours.text = kRed;
      colours.selectedText = kYellow;
      colours.selectedBackground = kNavy;
      p.rows.push_back({{std::to_string(n), colours}, {std::to_string(n * 2), colours}});
    }
    p.selected = static_cast<int>(selected_ - top_) + 1;
    return p;
  }
  // Moves the selection within 1 to kRows. A step of a page or more moves the top as well, never
  // past the last full page; the two checks after it bring the page back over the selection. From
  // top 1 and row 1, a step of 8 gives top 9 and row 9; eight steps of 1 then reach row 17, just
  // below the page, and the top becomes 10.
  void move(int by, int pageRows) override {
    selected_ = std::clamp<long>(selected_ + by, 1, kRows);
    if (std::abs(by) >= pageRows) top_ = std::clamp<long>(top_ + by, 1, kRows - pageRows + 1);
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + pageRows) top_ = selected_ - pageRows + 1;
  }
  void toFirst() override { top_ = selected_ = 1; }
  void toLast() override {
    selected_ = kRows;
    top_ = kRows - kPageRows + 1;
  }
  // Typed digits count in millions: "3" goes to row 3,000,000, and text that is no number gives 0,
  // raised to row 1. The top stops at the last full page while the selection may go beyond it:
  // "10" selects row 10,000,000 with 9,999,993 on top.
  bool locate(std::string_view text) override {
    const long n = std::clamp<long>(std::atol(std::string(text).c_str()) * 1'000'000, 1, kRows);
    selected_ = top_ = std::min(n, kRows - kPageRows + 1);
    selected_ = n;
    return true;
  }
  void choose(int row) override { selected_ = std::min(top_ + row - 1, kRows); }
  // The position in the page counted from 1, not the row's own number, and so the counterpart of
  // choose. The "row 5" lines of the tests are right as row numbers only while the top is 1.
  int currentRow() const override { return static_cast<int>(selected_ - top_) + 1; }
  std::vector<std::string> menuItems() const override { return {"&Insertar", "&Cambiar"}; }

  // Atomic because the test's thread reads it while the procedure's thread may be making a page.
  std::atomic<int> largest{0};

 private:
  long top_ = 1;
  long selected_ = 1;
};

constexpr ui::ListColumnDef kColumns[] = {{.header = "Fila", .picture = "@s10"}, {.header = "Doble", .picture = "@s10"}};
// The order gives the control numbers, from 1: the procedure compares event.control with 1 for the
// list and 2 for the button, and the fixture asks for list(1).
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::List, .name = "?Lista", .columns = kColumns, .rows = kPageRows},
    {.kind = Kind::Button, .name = "?Salir", .text = "&Salir"},
};
constexpr ui::WindowDef kWindow{.title = "Lista Grande", .controls = kControls};

// Runs on its own thread and turns each event of interest into a line of seen, which the tests
// poll. The loop ends when the window is closed or when nextEvent returns false.
void listProcedure(ManyRows& rows, Seen& seen) {
  ui::Window window(kWindow);
  window.setSource("?Lista", &rows);
  // Delete has to be alerted for the window to report it as an AlertKey event; the test expects it
  // as "key 0x2e".
  window.alert(ui::kDeleteKey);
  window.open();
  ui::Event event;
  while (window.isOpen() && window.nextEvent(event)) {
    if (event.kind == ui::EventKind::AlertKey) seen.add(fmt::format("key {:#x}", event.key));
    if (event.kind == ui::EventKind::Accepted && event.control == 1) seen.add(fmt::format("row {}", rows.currentRow()));
    if (event.kind == ui::EventKind::MenuChosen) seen.add(fmt::format("menu {}", event.column));
    if (event.kind == ui::EventKind::HeaderPressed) {
      seen.add(fmt::format("header {}", event.column));
      // The sort mark a sorted column shows.
      window.setColumnHeader("?Lista", event.column, event.column == 2 ? "Doble [1]" : "Fila [1]");
    }
    if (event.kind == ui::EventKind::CloseWindow || (event.kind == ui::EventKind::Accepted && event.control == 2)) {
      window.close();
    }
  }
}

class PageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens_.start([this] { listProcedure(rows_, seen_); });
    qt::FormWindow* window = screens_.window(QStringLiteral("Lista Grande"));
    ASSERT_NE(window, nullptr);
    list_ = window->list(1);
    ASSERT_NE(list_, nullptr);
    table_ = list_->table();
    // The window can be visible before its first page arrives, so the tests start only once row 1
    // is in the table.
    ASSERT_TRUE(waitFor([&] { return cell(0, 0) == QStringLiteral("1"); }));
  }

  // Gives an empty string where there is no item yet, so that a wait can poll cells before the
  // page has filled them.
  QString cell(int row, int column) const {
    const QTableWidgetItem* item = table_->item(row, column);
    return item != nullptr ? item->text() : QString();
  }
  // The first column of the page, row by row.
  QStringList firstColumn() const {
    QStringList out;
    for (int r = 0; r < table_->rowCount(); ++r) out << cell(r, 0);
    return out;
  }
  // Compares the whole column, so a missing row, an extra one or a page only half updated does not
  // count as shown.
  bool showsFrom(long first) const {
    QStringList wanted;
    for (long n = first; n < first + kPageRows; ++n) wanted << QString::number(n);
    return firstColumn() == wanted;
  }

  // Before the screens: the procedure uses them until it is joined.
  ManyRows rows_;
  Seen seen_;
  QtScreens screens_;
  qt::PageList* list_ = nullptr;

  // Qt counts 120 units a notch, negative towards the end of the list. The event goes to the
  // viewport, the widget that receives wheel events in a scrolling view.
  void wheel(int delta) {
    const QPointF at(10, 10);
    QWheelEvent event(at, table_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table_->viewport(), &event);
  }

  QTableWidget* table_ = nullptr;
};

TEST_F(PageListTest, OnlyTheVisiblePageIsAskedAndHeld) {
  EXPECT_EQ(table_->rowCount(), kPageRows);
  EXPECT_EQ(rows_.largest.load(), kPageRows);
  EXPECT_TRUE(showsFrom(1));
  EXPECT_EQ(list_->scrollBar()->sliderPosition(), list_->scrollBar()->minimum());

  // Jumping to the far end must ask for one page, not for the rows passed over; the second check
  // of largest below proves it.
  list_->scrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_TRUE(waitFor([&] { return showsFrom(kRows - kPageRows + 1); })) << firstColumn().join(' ').toStdString();
  EXPECT_EQ(cell(kPageRows - 1, 1), QStringLiteral("20000000"));
  EXPECT_EQ(list_->scrollBar()->sliderPosition(), list_->scrollBar()->maximum());
  EXPECT_EQ(rows_.largest.load(), kPageRows);
  EXPECT_EQ(table_->rowCount(), kPageRows);
}

TEST_F(PageListTest, ScrollBarKeysAndTypedCharactersMoveThePage) {
  // The cases depend on their order: each one starts from the page and selection the one before it
  // left.
  struct Case {
    const char* what;
    std::function<void()> act;
    long first;  // the first row shown afterwards
  };
  // After "page down" (top 9, row 9), eight Downs reach row 17 and top 10, and "page up" goes back
  // to row 9 and top 2. The wheel's twelve rows must come in steps shorter than a page: they
  // select row 13 and leave top 13 - 8 + 1 = 6, while one single step of 12 would put row 13 on
  // top.
  const std::vector<Case> cases{
      {"page down", [&] { list_->scrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 1 + kPageRows},
      {"row down past the page", [&] { for (int i = 0; i < kPageRows; ++i) QTest::keyClick(table_, Qt::Key_Down); }, 2 + kPageRows},
      {"page up", [&] { QTest::keyClick(table_, Qt::Key_PageUp); }, 2},
      {"typed 3", [&] { QTest::keyClicks(table_, QStringLiteral("3")); }, 3'000'000},
      {"home", [&] { QTest::keyClick(table_, Qt::Key_Home); }, 1},
      {"end", [&] { QTest::keyClick(table_, Qt::Key_End); }, kRows - kPageRows + 1},
      {"top of the bar", [&] { list_->scrollBar()->triggerAction(QAbstractSlider::SliderToMinimum); }, 1},
      // Three rows a notch: four notches put row 13 at the foot of the page.
      {"wheel", [&] { wheel(-4 * 120); }, 6},
      {"wheel back", [&] { wheel(5 * 120); }, 1},
  };
  table_->setFocus();
  for (const Case& c : cases) {
    c.act();
    EXPECT_TRUE(waitFor([&] { return showsFrom(c.first); })) << c.what << ": " << firstColumn().join(' ').toStdString();
  }
  EXPECT_EQ(rows_.largest.load(), kPageRows);
}

TEST_F(PageListTest, ClicksChooseRowsAndColoursShowAsPublished) {
  const QRect third = table_->visualItemRect(table_->item(2, 0));
  QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, third.center());
  // The colour changes only after the procedure has chosen the row and published the page again,
  // so it is waited for; the checks that follow read that same page.
  ASSERT_TRUE(waitFor([&] { return table_->item(2, 0)->background().color() == qt::qColour(kNavy); }));
  EXPECT_EQ(table_->item(2, 0)->foreground().color(), qt::qColour(kYellow));
  // Row 1 is odd and no longer selected: red text on the list's own background.
  EXPECT_EQ(table_->item(0, 0)->foreground().color(), qt::qColour(kRed));
  EXPECT_EQ(table_->item(0, 0)->background().style(), Qt::NoBrush);
  // Row 2 is even, so the source gives its text no colour and the item must keep an unset brush.
  EXPECT_EQ(table_->item(1, 0)->foreground().style(), Qt::NoBrush);

  // Index 4 of the table is row 5 while the top is 1. Up and Return follow with no wait between
  // them, so "row 4" also shows that the procedure takes the keys in order.
  QTest::mouseDClick(table_->viewport(), Qt::LeftButton, {}, table_->visualItemRect(table_->item(4, 0)).center());
  EXPECT_TRUE(waitFor([&] { return seen_.has("row 5"); }));
  QTest::keyClick(table_, Qt::Key_Up);
  QTest::keyClick(table_, Qt::Key_Return);
  EXPECT_TRUE(waitFor([&] { return seen_.has("row 4"); }));
  QTest::keyClick(table_, Qt::Key_Delete);
  EXPECT_TRUE(waitFor([&] { return seen_.has("key 0x2e"); }));
  // Qt counts sections from 0 and the procedure's columns from 1, so section 1 arrives as column
  // 2. Only that header may gain the mark.
  emit table_->horizontalHeader()->sectionClicked(1);
  EXPECT_TRUE(waitFor([&] { return seen_.has("header 2"); }));
  EXPECT_TRUE(waitFor([&] { return table_->horizontalHeaderItem(1)->text() == QStringLiteral("Doble [1]"); }));
  EXPECT_EQ(table_->horizontalHeaderItem(0)->text(), QStringLiteral("Fila"));
}

TEST_F(PageListTest, TheContextMenuOffersTheListsItemsAndSendsTheChosenOne) {
  QStringList offered;
  // The menu runs modally: its items are read and one chosen once it shows.
  QTimer::singleShot(50, [&offered] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) offered << action->text();
    menu->actions().at(1)->trigger();
    menu->close();
  });
  // The emit returns only when the menu has closed, so the timer must be set before it, and
  // offered is already filled at the next line. Index 1 of the actions arrives as "menu 2".
  emit table_->customContextMenuRequested(QPoint(5, 5));
  EXPECT_EQ(offered, (QStringList{QStringLiteral("&Insertar"), QStringLiteral("&Cambiar")}));
  EXPECT_TRUE(waitFor([&] { return seen_.has("menu 2"); }));
}

}  // namespace
}  // namespace velt1::test
