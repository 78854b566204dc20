// The orders of a browse: the key of the tab in front with its entry
// locator, a step locator, and the sort by column headers (a click sorts, a
// second reverses, columns accumulate and show their place, clearing returns
// to the key; nothing is kept once the window closes).
#include <gtest/gtest.h>

#include "browse_fixture.h"

namespace velt1::test {
namespace {

using Strings = std::vector<std::string>;

class BrowseSortTest : public BrowseTest {
 protected:
  void open(browse::LinesOptions& options) {
    user_.start([&options] { browse::runLines(options); });
    ASSERT_TRUE(user_.waitWindow("Lineas de Movimiento"));
  }

  // Each row as item and quantity ("A:3").
  Strings itemsAndQuantities() {
    Strings out;
    for (const auto& row : user_.rows("?List")) out.push_back(row.at(0) + ":" + row.at(2));
    return out;
  }

  Strings column(int c) {
    Strings out;
    for (const auto& row : user_.rows("?List")) out.push_back(row.at(static_cast<std::size_t>(c - 1)));
    return out;
  }

  ui::ScriptedUser user_{failTest()};
};

TEST_P(BrowseSortTest, HeaderClicksSortReverseAccumulateAndClear) {
  writeItem("A", "Alfa");
  writeLines({{.item = "C", .quantity = 1},
              {.item = "A", .quantity = 3},
              {.item = "B", .quantity = 2},
              {.item = "A", .quantity = 1},
              {.item = "B", .quantity = 3},
              {.item = "C", .quantity = 2}});
  const Strings keyOrder{"A:3", "A:1", "B:2", "B:3", "C:1", "C:2"};
  const Strings plainHeaders{"Articulo", "Trans", "Cantidad", "Linea", "Descripcion", "Tipo"};
  struct Step {
    const char* what;
    int click;  // column clicked; 0 clears the sort
    Strings rows;
    Strings headers;
  };
  const Step steps[] = {
      {"by quantity", 3, {"A:1", "C:1", "B:2", "C:2", "A:3", "B:3"},
       {"Articulo", "Trans", "Cantidad [1]", "Linea", "Descripcion", "Tipo"}},
      {"quantity reversed", 3, {"A:3", "B:3", "B:2", "C:2", "A:1", "C:1"},
       {"Articulo", "Trans", "Cantidad [1]", "Linea", "Descripcion", "Tipo"}},
      {"then by item", 1, {"A:3", "B:3", "B:2", "C:2", "A:1", "C:1"},
       {"Articulo [2]", "Trans", "Cantidad [1]", "Linea", "Descripcion", "Tipo"}},
      {"item reversed", 1, {"B:3", "A:3", "C:2", "B:2", "C:1", "A:1"},
       {"Articulo [2]", "Trans", "Cantidad [1]", "Linea", "Descripcion", "Tipo"}},
      {"a related table's column does not sort", 5, {"B:3", "A:3", "C:2", "B:2", "C:1", "A:1"},
       {"Articulo [2]", "Trans", "Cantidad [1]", "Linea", "Descripcion", "Tipo"}},
      {"cleared", 0, keyOrder, plainHeaders},
  };
  browse::LinesOptions options;
  open(options);
  EXPECT_EQ(itemsAndQuantities(), keyOrder);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.click == 0 ? user_.clearHeaderSort("?List") : user_.clickHeader("?List", step.click));
    EXPECT_EQ(itemsAndQuantities(), step.rows);
    EXPECT_EQ(user_.headers("?List"), step.headers);
  }
  // Under a header sort the locator entry positions on the sorted column.
  ASSERT_TRUE(user_.clickHeader("?List", 3));
  ASSERT_TRUE(user_.chooseRow("?List", 6));
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "2"));
  EXPECT_EQ(user_.selectedRow("?List"), 3);
  EXPECT_EQ(user_.text("?MVM:ARTICULO"), "B");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());

  // A new window starts in the key order again.
  browse::LinesOptions again;
  open(again);
  EXPECT_EQ(user_.headers("?List"), plainHeaders);
  EXPECT_EQ(itemsAndQuantities(), keyOrder);
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(BrowseSortTest, TheTabInFrontChoosesTheOrderAndItsLocator) {
  writeLines({{.item = "B", .trans = "03"},
              {.item = "A", .trans = "02"},
              {.item = "C", .trans = "01"},
              {.item = "D", .trans = "02", .bodega = "02"}});
  browse::LinesOptions options;
  open(options);
  EXPECT_EQ(column(1), (Strings{"A", "B", "C"}));
  ASSERT_TRUE(user_.chooseRow("?List", 2));
  ASSERT_TRUE(user_.press("?TabTrans"));
  // By transaction, over the company's warehouses; the selected line stays
  // selected.
  EXPECT_EQ(column(1), (Strings{"C", "A", "D", "B"}));
  EXPECT_EQ(user_.text("?MVM:ARTICULO"), "B");
  ASSERT_TRUE(user_.type("?MVM:TRANS", "02"));
  EXPECT_EQ(user_.text("?MVM:ARTICULO"), "A");
  // A header sort ends with its tab.
  ASSERT_TRUE(user_.clickHeader("?List", 1));
  EXPECT_EQ(user_.headers("?List").front(), "Articulo [1]");
  EXPECT_EQ(column(1), (Strings{"A", "B", "C", "D"}));
  ASSERT_TRUE(user_.press("?TabArticulo"));
  EXPECT_EQ(user_.headers("?List").front(), "Articulo");
  EXPECT_EQ(column(1), (Strings{"A", "B", "C"}));
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "BB"));
  EXPECT_EQ(user_.text("?MVM:ARTICULO"), "C");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(BrowseSortTest, AStepLocatorMovesToTheNextRowBeginningWithTheCharacter) {
  std::vector<Line> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back({.item = fmt::format("A{:02}", i)});
  for (int i = 1; i <= 12; ++i) lines.push_back({.item = fmt::format("B{:02}", i)});
  for (int i = 1; i <= 6; ++i) lines.push_back({.item = fmt::format("C{:02}", i)});
  writeLines(lines);
  browse::LinesOptions options;
  options.setup = [](ui::BrowseClass& b) {
    b.AddSortOrder("MVMLLAVEART");
    b.AddRange("COMPANIA", db::Value{std::string("EMP1")});
    b.AddRange("BODEGA", db::Value{std::string("01")});
    b.AddLocator(ui::LocatorKind::Step);
  };
  open(options);
  struct Step {
    const char* typed;
    const char* selected;
    const char* firstShown;
  };
  const Step steps[] = {
      {"B", "B01", "B01"},  // off the page: the page is read from it
      {"B", "B02", "B01"},  // on the page: only the selection moves
      {"Cx", "C01", "B09"},  // only the first character counts; near the end the page fills from above
      {"B", "B01", "B01"},  // none follows: from the first row again
      {"Z", "B01", "B01"},  // none begins with it: the list stays
      {"b", "B01", "B01"},  // the key's order is byte order: case counts
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.typed);
    ASSERT_TRUE(user_.locate("?List", step.typed));
    EXPECT_EQ(user_.text("?MVM:ARTICULO"), step.selected);
    EXPECT_EQ(column(1).front(), step.firstShown);
  }
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

VELT1_ON_BOTH_ENGINES(BrowseSortTest);

}  // namespace
}  // namespace velt1::test
