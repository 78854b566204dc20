// A browse pages through its view by keyset reads: its pages are the SQL
// order of its key (ties broken by the line number), and each move reads no
// more than a few pages of rows, however large the table.
#include <gtest/gtest.h>

#include <random>

#include "browse_fixture.h"
#include "platform/ui/memory_list_source.h"

namespace velt1::test {
namespace {

constexpr int kPage = 10;
constexpr char kKeyOrder[] = "ARTICULO, ANO, MES, F_TRANS, CRONOLOGIA, TRANS, CNS";
constexpr char kRange[] = "COMPANIA = 'EMP1' AND BODEGA = '01'";

class BrowsePagingTest : public BrowseTest {
 protected:
  void open(browse::LinesOptions& options) {
    user_.start([&options] { browse::runLines(options); });
    ASSERT_TRUE(user_.waitWindow("Lineas de Movimiento"));
    fetched_ = options.fetchedAtStart;
  }

  // Rows the procedure's connection fetched since the last call.
  std::uint64_t fetchedSince(browse::LinesOptions& options) {
    const std::uint64_t now = options.connection.load()->rowsFetched();
    const std::uint64_t delta = now - fetched_;
    fetched_ = now;
    return delta;
  }

  std::vector<std::vector<std::string>> keyPage(const std::string& where, int offset, bool fromEnd = false) {
    auto rows = query(fmt::format("SELECT ARTICULO, CNS FROM MVM WHERE {}{} ORDER BY {} {} OFFSET {}", kRange,
                                  where, fromEnd ? "ARTICULO DESC, ANO DESC, MES DESC, F_TRANS DESC, "
                                                   "CRONOLOGIA DESC, TRANS DESC, CNS DESC"
                                                 : kKeyOrder,
                                  conn_->dialect().limit(kPage), offset));
    if (fromEnd) std::reverse(rows.begin(), rows.end());
    return rows;
  }

  ui::ScriptedUser user_{failTest(), std::chrono::seconds(60)};
  std::uint64_t fetched_ = 0;
};

TEST_P(BrowsePagingTest, AHundredThousandLinesPageInKeyOrderAPageAtATime) {
  generateLines(100'000);
  writeLines({{.item = "A00000", .bodega = "02"}});  // another warehouse: out of the range
  browse::LinesOptions options;
  options.join = false;
  open(options);
  const std::uint64_t budget = 3 * kPage;
  EXPECT_LE(fetchedSince(options), budget) << "opening";
  EXPECT_EQ(itemsAndLines(user_), keyPage("", 0));
  EXPECT_EQ(user_.selectedRow("?List"), 1);

  // What the person does, and the page that follows: the key's rows from
  // `offset` on (counted from the end when fromEnd) among those `where`
  // leaves.
  struct Step {
    const char* what;
    std::function<bool()> act;
    const char* where;
    int offset;
    bool fromEnd;
    int selectedRow;
  };
  using enum ui::ScrollAction;
  const auto scroll = [this](ui::ScrollAction action) {
    return [this, action] { return user_.scroll("?List", action); };
  };
  const Step steps[] = {
      {"page down", scroll(PageDown), "", 10, false, 1},
      {"page down", scroll(PageDown), "", 20, false, 1},
      {"row down past the page",
       [this] { return user_.chooseRow("?List", 10) && user_.scroll("?List", RowDown); }, "", 21, false, 10},
      {"page up", scroll(PageUp), "", 11, false, 10},
      {"last page", scroll(Last), "", 0, true, 10},
      {"page up from the end", scroll(PageUp), "", 10, true, 10},
      {"entry locator", [this] { return user_.type("?MVM:ARTICULO", "A12345"); }, " AND ARTICULO >= 'A12345'", 0,
       false, 1},
      {"typed into the list", [this] { return user_.locate("?List", "A15"); }, " AND ARTICULO >= 'A15'", 0, false, 1},
      {"first page", scroll(First), "", 0, false, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.act());
    EXPECT_LE(fetchedSince(options), budget);
    EXPECT_EQ(itemsAndLines(user_), keyPage(step.where, step.offset, step.fromEnd));
    EXPECT_EQ(user_.selectedRow("?List"), step.selectedRow);
  }
  // Past the last item the locator shows the last page, on its last row.
  ASSERT_TRUE(user_.locate("?List", "B"));
  EXPECT_EQ(itemsAndLines(user_), keyPage("", 0, true));
  EXPECT_EQ(user_.selectedRow("?List"), kPage);
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

// Random moves over a list of 95 lines, against the same moves over the
// rows of the SQL query held in memory: every page boundary, tie and end of
// the list shows exactly the rows it should.
TEST_P(BrowsePagingTest, MovesShowThePagesOfTheSqlOrder) {
  generateLines(95);
  exec("UPDATE MVM SET ARTICULO = 'A00001' WHERE CNS % 3 = 0");  // long runs of equal keys
  const auto all = query(fmt::format("SELECT ARTICULO, CNS FROM MVM WHERE {} ORDER BY {}", kRange, kKeyOrder));
  ASSERT_EQ(all.size(), 95u);
  ui::MemoryListSource oracle([&] { return all.size(); },
                              [&](std::size_t i) { return std::vector<ui::ListCell>{{all[i][0]}, {all[i][1]}}; });
  browse::LinesOptions options;
  options.join = false;
  open(options);
  std::mt19937 random(7);
  const ui::ScrollAction actions[] = {ui::ScrollAction::RowDown, ui::ScrollAction::RowDown, ui::ScrollAction::PageDown,
                                      ui::ScrollAction::PageDown, ui::ScrollAction::RowUp, ui::ScrollAction::PageUp,
                                      ui::ScrollAction::Last, ui::ScrollAction::First};
  for (int i = 0; i < 120; ++i) {
    const ui::ScrollAction action = actions[random() % std::size(actions)];
    SCOPED_TRACE(fmt::format("move {} ({})", i, static_cast<int>(action)));
    ASSERT_TRUE(user_.scroll("?List", action));
    switch (action) {
      case ui::ScrollAction::RowUp: oracle.move(-1, kPage); break;
      case ui::ScrollAction::RowDown: oracle.move(1, kPage); break;
      case ui::ScrollAction::PageUp: oracle.move(-kPage, kPage); break;
      case ui::ScrollAction::PageDown: oracle.move(kPage, kPage); break;
      case ui::ScrollAction::First: oracle.toFirst(); break;
      case ui::ScrollAction::Last: oracle.toLast(); break;
    }
    const ui::ListPage expected = oracle.page(kPage);
    std::vector<std::vector<std::string>> texts;
    for (const auto& row : expected.rows) texts.push_back({row[0].text, row[1].text});
    ASSERT_EQ(itemsAndLines(user_), texts);
    ASSERT_EQ(user_.selectedRow("?List"), expected.selected);
  }
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

VELT1_ON_BOTH_ENGINES(BrowsePagingTest);

}  // namespace
}  // namespace velt1::test
