// A list window over items in memory, driven by the scripted user: the
// columns and their headers, the visible page as it scrolls, cell colours,
// and choosing a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_windows.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_user.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

// The codes in the first column of the visible page.
std::vector<std::string> codes(ui::ScriptedUser& user) {
  std::vector<std::string> out;
  for (const auto& row : user.rows("?List")) out.push_back(row.at(0));
  return out;
}

// Builds the codes expected for items first to last, both included. Codes below ten get a zero, so
// 9 gives "A09" and 10 gives "A10", as the window shows them.
std::vector<std::string> codeRange(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back((i < 10 ? "A0" : "A") + std::to_string(i));
  return out;
}

class ItemListTest : public ::testing::Test {
 protected:
  void open(int count) {
    items_ = demo::makeItems(count);
    user_.start([this] { chosen_ = demo::runItemWindow(items_); });
    ASSERT_TRUE(user_.waitWindow("Lista de Articulos"));
  }

  ui::ScriptedUser user_{failTest()};
  std::vector<demo::Item> items_;
  // Starts as "none" because cancelling and choosing from an empty list both return "". Finding ""
  // afterwards therefore shows that the procedure ended and assigned its result.
  std::string chosen_ = "none";
};

TEST_F(ItemListTest, ShowsHeadersGroupsAndTheFirstPageFormatted) {
  open(25);
  EXPECT_EQ(user_.headers("?List"), (std::vector<std::string>{"Codigo", "Descripcion", "Precio", "Existencia"}));
  // One group title per column: the first column has none, and the last two repeat the title they
  // share.
  EXPECT_EQ(user_.groups("?List"), (std::vector<std::string>{"", "Articulo", "Valores", "Valores"}));
  const auto rows = user_.rows("?List");
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"A01", "Articulo 01", "10.50", "1"}));
  EXPECT_EQ(rows[6], (std::vector<std::string>{"A07", "Articulo 07", "70.50", "-7"}));
  EXPECT_EQ(user_.selectedRow("?List"), 1);
  // Rows and columns count from 1 here, while the vector above counts from 0: row 7 is rows[6],
  // the item with stock -7. The two checks after this one take the cell above and the cell to its
  // left, so the colour must belong to that single cell.
  EXPECT_EQ(user_.colours("?List", 7, 4), demo::kShortStock);
  EXPECT_EQ(user_.colours("?List", 6, 4), ui::CellColours{});
  EXPECT_EQ(user_.colours("?List", 7, 3), ui::CellColours{});
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(chosen_, "");
}

TEST_F(ItemListTest, ScrollingMovesThePageAndTheSelection) {
  open(25);
  struct Step {
    ui::ScrollAction action;
    int first;  // first code on the page
    int selectedRow;
    const char* selectedCode;
  };
  // Each step starts from the state the one before it left, so their order matters. The selected
  // code is always first + selectedRow - 1. With 25 items and 10 rows the last full page starts at
  // 16: from A12 a page down stops there and the selection moves ten items to A22, which is row 22
  // - 16 + 1 = 7.
  const Step steps[] = {
      {ui::ScrollAction::RowDown, 1, 2, "A02"},
      {ui::ScrollAction::PageDown, 11, 2, "A12"},
      {ui::ScrollAction::PageDown, 16, 7, "A22"},  // the last page is full: the selection moves on it
      {ui::ScrollAction::PageDown, 16, 10, "A25"},
      {ui::ScrollAction::RowDown, 16, 10, "A25"},  // at the end
      {ui::ScrollAction::PageUp, 6, 10, "A15"},
      {ui::ScrollAction::First, 1, 1, "A01"},
      {ui::ScrollAction::RowUp, 1, 1, "A01"},
      {ui::ScrollAction::Last, 16, 10, "A25"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.selectedCode);
    ASSERT_TRUE(user_.scroll("?List", step.action));
    EXPECT_EQ(codes(user_), codeRange(step.first, step.first + 9));
    EXPECT_EQ(user_.selectedRow("?List"), step.selectedRow);
    EXPECT_EQ(user_.text("?LOC:ELEGIDO"), step.selectedCode);
  }
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(chosen_, "A25");
}

TEST_F(ItemListTest, KeysScrollTheListWithTheFocus) {
  open(25);
  ASSERT_TRUE(user_.pressKey(ui::kPgDnKey, "?List"));
  // No control is named this time, so the key goes to the list that the previous call addressed.
  // The selection goes from A11 to A12 and the page stays where it is.
  ASSERT_TRUE(user_.pressKey(ui::kDownKey));
  EXPECT_EQ(codes(user_).front(), "A11");
  EXPECT_EQ(user_.text("?LOC:ELEGIDO"), "A12");
  ASSERT_TRUE(user_.pressKey(ui::kEnterKey));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(chosen_, "A12");
}

TEST_F(ItemListTest, ChoosingARowSelectsItAndDoubleClickingPicksIt) {
  open(25);
  ASSERT_TRUE(user_.chooseRow("?List", 4));
  EXPECT_EQ(user_.selectedRow("?List"), 4);
  EXPECT_EQ(user_.text("?LOC:ELEGIDO"), "A04");
  ASSERT_TRUE(user_.scroll("?List", ui::ScrollAction::PageDown));
  // The page now starts at A11, so its ninth row is A19. Activating a row ends the procedure
  // without pressing a button.
  ASSERT_TRUE(user_.activateRow("?List", 9));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(chosen_, "A19");
}

TEST_F(ItemListTest, LocateFindsTheFirstRowAtOrAfterTheText) {
  open(25);
  // Case is ignored, and text order decides: A02 to A19 sort before "a2", so A20 is the first
  // match. It becomes the bottom row of the page.
  ASSERT_TRUE(user_.locate("?List", "a2"));
  EXPECT_EQ(user_.text("?LOC:ELEGIDO"), "A20");
  EXPECT_EQ(codes(user_), codeRange(11, 20));
  // Nothing sorts at or after "Z", so the selection falls back to the last item.
  ASSERT_TRUE(user_.locate("?List", "Z"));
  EXPECT_EQ(user_.text("?LOC:ELEGIDO"), "A25");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_F(ItemListTest, AShortListShowsAllItsRowsAndStaysPut) {
  open(3);
  EXPECT_EQ(codes(user_), codeRange(1, 3));
  ASSERT_TRUE(user_.scroll("?List", ui::ScrollAction::PageDown));
  EXPECT_EQ(codes(user_), codeRange(1, 3));
  // With fewer items than rows the page cannot move, but the selection still goes to the last
  // item.
  EXPECT_EQ(user_.selectedRow("?List"), 3);
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(chosen_, "A03");
}

TEST_F(ItemListTest, AnEmptyListShowsNoRowsAndSelectsNothing) {
  open(0);
  EXPECT_TRUE(user_.rows("?List").empty());
  // Rows count from 1, so 0 means that no row is selected.
  EXPECT_EQ(user_.selectedRow("?List"), 0);
  ASSERT_TRUE(user_.scroll("?List", ui::ScrollAction::RowDown));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(chosen_, "");
}

}  // namespace
}  // namespace velt1::test
