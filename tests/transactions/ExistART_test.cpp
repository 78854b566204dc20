// The stock of an item per warehouse through the scripted user on both
// engines: what the window opens on, which balance rows an item lists, the
// period entries and their lookup, a choice in selection mode, and an
// unknown item.
#include "transactions/ExistART.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/thread_state.h"
#include "transactions/query_fixture.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Existencia de Articulos";

class ExistARTTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const Date now = today();
    year_ = yearOf(now);
    month_ = monthOf(now);
    addWarehouse("01", "Bodega Central");
    addWarehouse("02", "Bodega Norte");
    addPeriod("01", year_, month_);
    addPeriod("01", year_ - 1, month_);
    addItem("01", "A", "Tornillo", "U", "CJA");
    addItem("02", "A", "Tornillo", "U", "CJA");
    addItem("01", "B", "Tuerca");
    addBalance("01", "A", yearText(), monthText(), 10, -4, "X");
    addBalance("01", "A", yearText(), monthText(), 0, -3, "Y");
    addBalance("02", "A", yearText(), monthText(), 5, 5);
    addBalance("01", "A", std::to_string(year_ - 1), monthText(), 1, 1);
    addBalance("02", "B", yearText(), monthText(), 7, 0);
  }

  std::string yearText() const { return std::to_string(year_); }
  std::string monthText() const { return fmt::format("{:02}", month_); }

  void open(bool select = false) {
    user_.start([select, this] {
      ui::threadState().GlobalRequest = select ? ui::Request::Select : ui::Request::None;
      transactions::ExistART();
      response_ = ui::threadState().GlobalResponse;
      chosenArea_ = qb40::buffers().SAI.AREA.str();
      chosenItem_ = qb40::buffers().ART.ARTICULO.str();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  int year_ = 0;
  int month_ = 0;
  std::atomic<ui::Response> response_{ui::Response::None};
  std::string chosenArea_;
  std::string chosenItem_;
};

TEST_P(ExistARTTest, OpensOnTheCurrentPeriodWithNoItem) {
  open();
  EXPECT_EQ(user_.text("?LOC:ARTICULO"), "");
  EXPECT_EQ(user_.text("?LOC:ANO1"), yearText());
  EXPECT_EQ(user_.text("?LOC:MES1"), monthText());
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  EXPECT_TRUE(user_.hidden("?Select:2"));
  EXPECT_FALSE(user_.hidden("?CallLookup"));
  EXPECT_EQ(user_.headers("?Browse:1"),
            (std::vector<std::string>{"Bodega", "Descripción", "Unidad", "Ano", "Mes", "Existencia",
                                      "Cantidad Inicial", "Existencia Periodo"}));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
}

TEST_P(ExistARTTest, AnItemListsItsBalancesOfTheWarehouseForThePeriod) {
  open();
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "A"));
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Tornillo");
  // The blank-area combination last stored a year ago comes first, carried
  // into the period with its stock.
  const auto rows = user_.rows("?Browse:1");
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"01", "01", "01"}));
  EXPECT_EQ(column(rows, 1), (std::vector<std::string>{"Bodega Central", "Bodega Central", "Bodega Central"}));
  EXPECT_EQ(column(rows, 2), (std::vector<std::string>{"CJA", "CJA", "CJA"}));
  EXPECT_EQ(column(rows, 3), (std::vector<std::string>{yearText(), yearText(), yearText()}));
  EXPECT_EQ(column(rows, 4), (std::vector<std::string>{monthText(), monthText(), monthText()}));
  // The stock is the initial quantity plus the period's, negative or not.
  EXPECT_EQ(column(rows, 5), (std::vector<std::string>{"2.00", "6.00", "-3.00"}));
  EXPECT_EQ(column(rows, 6), (std::vector<std::string>{"2.00", "10.00", "0.00"}));
  EXPECT_EQ(column(rows, 7), (std::vector<std::string>{"0.00", "-4.00", "-3.00"}));

  // An item whose balances lie in another warehouse only lists nothing.
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "B"));
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Tuerca");
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(ExistARTTest, AnotherYearShowsOnlyOnceThePeriodLookupIsUsed) {
  open();
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "A"));
  ASSERT_EQ(user_.rows("?Browse:1").size(), 3U);
  const std::string before = std::to_string(year_ - 1);
  ASSERT_TRUE(user_.type("?LOC:ANO1", before));
  EXPECT_EQ(user_.title(), kTitle);
  EXPECT_EQ(user_.rows("?Browse:1").size(), 3U);

  ASSERT_TRUE(user_.press("?CallLookup:2"));
  ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
  const auto periods = user_.rows("?Browse:1");
  int row = 0;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (trim(periods[i][0]) == before) row = static_cast<int>(i) + 1;
  }
  ASSERT_NE(row, 0);
  ASSERT_TRUE(user_.chooseRow("?Browse:1", row));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?LOC:ANO1"), before);
  EXPECT_EQ(user_.text("?LOC:MES1"), monthText());
  const auto rows = user_.rows("?Browse:1");
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(trim(rows[0][3]), before);
  EXPECT_EQ(trim(rows[0][5]), "2.00");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(ExistARTTest, AChosenRowIsLeftInTheBalanceBuffer) {
  open(true);
  EXPECT_FALSE(user_.hidden("?Select:2"));
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "A"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 3));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(chosenArea_, "Y");
  EXPECT_EQ(chosenItem_, "A");
}

TEST_P(ExistARTTest, AnUnknownItemOpensTheItemLookup) {
  open();
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "ZZ"));
  ASSERT_TRUE(user_.waitWindow("Articulos por Descripcion"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.focused(), "?LOC:ARTICULO");
  EXPECT_EQ(user_.text("?LOC:ARTICULO"), "ZZ");
  EXPECT_TRUE(user_.rows("?Browse:1").empty());

  // Chosen in the lookup, the item takes the entry and its rows show.
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "Q"));
  ASSERT_TRUE(user_.waitWindow("Articulos por Descripcion"));
  const auto items = user_.rows("?Browse:1");
  ASSERT_EQ(items.size(), 2U);
  ASSERT_EQ(trim(items[0][1]), "A");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?LOC:ARTICULO"), "A");
  EXPECT_EQ(user_.rows("?Browse:1").size(), 3U);

  // A cancelled lookup keeps the list; the lookup button then applies the
  // unknown code: no rows and no description.
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "ZZ"));
  ASSERT_TRUE(user_.waitWindow("Articulos por Descripcion"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.rows("?Browse:1").size(), 3U);
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow("Articulos por Descripcion"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "");
  ASSERT_TRUE(user_.press("?Close"));
}

// November is read as carried: the combination that entered 10 in October
// and did not move shows beside the one stored in November; one whose
// earlier stock ended at 0 and one first stored later do not show.
TEST_P(ExistARTTest, APeriodWithoutARowOfACombinationShowsItsEarlierStock) {
  addItem("01", "A001", "Clavo", "U", "UND");
  addPeriod("01", 2025, 11);
  addBalance("01", "A001", "2025", "11", 0, 5, "X");
  addBalance("01", "A001", "2025", "10", 0, 10, "Y");
  addBalance("01", "A001", "2025", "09", 4, -4, "Z");
  addBalance("01", "A001", "2025", "12", 0, 8, "W");
  open();
  ASSERT_TRUE(user_.type("?LOC:MES1", "11"));
  ASSERT_TRUE(user_.type("?LOC:ANO1", "2025"));
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "A001"));
  const auto rows = user_.rows("?Browse:1");
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(column(rows, 3), (std::vector<std::string>{"2025", "2025"}));
  EXPECT_EQ(column(rows, 4), (std::vector<std::string>{"11", "11"}));
  EXPECT_EQ(column(rows, 5), (std::vector<std::string>{"10.00", "5.00"}));
  EXPECT_EQ(column(rows, 6), (std::vector<std::string>{"10.00", "0.00"}));
  EXPECT_EQ(column(rows, 7), (std::vector<std::string>{"0.00", "5.00"}));
  double stock = 0;
  for (const std::string& text : column(rows, 5)) stock += std::stod(text);
  EXPECT_DOUBLE_EQ(stock, 15);
  ASSERT_TRUE(user_.press("?Close"));
}

// Carried rows page through the list with the stored ones: row by row past
// the page's edges, each of more rows than a page shows once going down and
// again, in reverse, going up.
TEST_P(ExistARTTest, CarriedRowsPageWithTheStoredOnes) {
  addItem("01", "P", "Perno");
  addPeriod("01", 2025, 11);
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    const std::string area = fmt::format("R{:02}", i);
    // Every third combination is stored in November, the others earlier.
    addBalance("01", "P", "2025", i % 3 == 0 ? "11" : "06", 0, 1 + i, area);
    expected.push_back(fmt::format("{}.00", 1 + i));
  }
  open();
  ASSERT_TRUE(user_.type("?LOC:MES1", "11"));
  ASSERT_TRUE(user_.type("?LOC:ANO1", "2025"));
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "P"));
  std::vector<std::string> seen;
  ASSERT_TRUE(user_.scroll("?Browse:1", ui::ScrollAction::First));
  for (int step = 0; step < 25; ++step) {
    const auto rows = user_.rows("?Browse:1");
    seen.push_back(trim(rows[static_cast<std::size_t>(user_.selectedRow("?Browse:1") - 1)][5]));
    ASSERT_TRUE(user_.scroll("?Browse:1", ui::ScrollAction::RowDown));
  }
  // Going down row by row, the last row repeats once the end is reached.
  seen.resize(20);
  EXPECT_EQ(std::multiset<std::string>(seen.begin(), seen.end()),
            std::multiset<std::string>(expected.begin(), expected.end()));
  std::vector<std::string> back;
  for (int step = 0; step < 20; ++step) {
    const auto rows = user_.rows("?Browse:1");
    back.push_back(trim(rows[static_cast<std::size_t>(user_.selectedRow("?Browse:1") - 1)][5]));
    ASSERT_TRUE(user_.scroll("?Browse:1", ui::ScrollAction::RowUp));
  }
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, seen);
  ASSERT_TRUE(user_.press("?Close"));
}

}  // namespace

VELT1_ON_BOTH_ENGINES(ExistARTTest);

}  // namespace velt1::test
