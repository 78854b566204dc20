// The consumption query and its list through the scripted user on both
// engines: the criteria kept in their globals, the end period and last item
// filled from the start ones, the entry checks and their lookups, the
// refusal of an empty criterion, and the consumed quantity and value of each
// item of the range.
#include "transactions/WinConsumo.h"

#include <string>
#include <vector>

#include "frame/library_globals.h"
#include "transactions/query_fixture.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Consumos de Articulo";
constexpr std::string_view kListTitle = "Comsumo de Articulos";

class WinConsumoTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setCriteria("", "", "", "", "", "", "");
    exec("INSERT INTO AAT (COMPANIA, AGRUPACION, DESCRIPCION) VALUES ('EMP1', 'G1', 'Ferreteria')");
    for (int month : {2, 3, 4}) addPeriod("01", 2024, month);
    addItem("01", "A", "Tornillo", "U");
    addItem("01", "B", "Tuerca", "X");
    addItem("01", "C", "Clavo", "C");
    addItem("01", "D", "Perno", "U");
    addItem("02", "A", "Tornillo", "U");
    addItem("02", "E", "Broca", "U");
    addLine("02", "A", "CR", 3, 7.20);
    addLine("03", "A", "CR", 2, 5.40);
    addLine("03", "A", "DB", 100, 250);
    addLine("04", "A", "CR", 50, 135);
  }

  void setCriteria(const std::string& grouping, const std::string& startYear, const std::string& startMonth,
                   const std::string& endYear, const std::string& endMonth, const std::string& firstItem,
                   const std::string& lastItem) {
    GLO::AGRUPACION.set(grouping);
    GLO::ANO.set(startYear);
    GLO::MES.set(startMonth);
    GLO::ANO_F.set(endYear);
    GLO::MES_F.set(endMonth);
    GLO::ART_I.set(firstItem);
    GLO::ART_F.set(lastItem);
  }

  void addLine(const std::string& month, const std::string& item, const std::string& direction, double quantity,
               double total) {
    qb40::MVMRecord& line = b().MVM;
    line = qb40::MVMRecord{};
    line.COMPANIA = "EMP1";
    line.BODEGA = "01";
    line.ANO = "2024";
    line.MES = month;
    line.CNSMVI = 1;
    line.TRANS = direction == "CR" ? "02" : "01";
    line.F_TRANS = makeDate(2024, std::stoi(month), 5);
    line.ARTICULO = item;
    line.Q_MVMES = quantity;
    line.COSTO_TOTAL = total;
    line.DB_CR = direction;
    ASSERT_EQ(m().MVM.insert(), Level::Benign);
  }

  void open() {
    user_.start([] { transactions::WinConsumo(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  // Picks the period of 2024 and the month in the period lookup.
  void choosePeriod(const std::string& month) {
    ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
    const auto periods = user_.rows("?Browse:1");
    int row = 0;
    for (std::size_t i = 0; i < periods.size(); ++i) {
      if (trim(periods[i][0]) == "2024" && trim(periods[i][1]) == month) row = static_cast<int>(i) + 1;
    }
    ASSERT_NE(row, 0);
    ASSERT_TRUE(user_.chooseRow("?Browse:1", row));
    ASSERT_TRUE(user_.press("?Select"));
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
};

TEST_P(WinConsumoTest, AnEmptyCriterionIsRefused) {
  const std::vector<std::vector<std::string>> cases{
      {"", "2024", "02", "2024", "03", "A", "C"}, {"G1", "", "02", "2024", "03", "A", "C"},
      {"G1", "2024", "", "2024", "03", "A", "C"}, {"G1", "2024", "02", "", "03", "A", "C"},
      {"G1", "2024", "02", "2024", "", "A", "C"}, {"G1", "2024", "02", "2024", "03", "", "C"},
      {"G1", "2024", "02", "2024", "03", "A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] + "/" + c[1] + c[2] + "-" + c[3] + c[4] + "/" + c[5] + "-" + c[6]);
    setCriteria(c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
    open();
    ASSERT_TRUE(user_.press("?OkButton"));
    const auto shown = user_.waitMessage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "Indique campos de Pantalla ");
    EXPECT_EQ(shown->caption, " Revise");
    EXPECT_EQ(shown->icon, ui::Icon::Exclamation);
    EXPECT_EQ(shown->buttons, ui::kButtonOk);
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
    EXPECT_EQ(user_.focused(), "?CallLookup");
    EXPECT_EQ(user_.title(), kTitle);
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(WinConsumoTest, TheListShowsWhatEachItemOfTheRangeConsumed) {
  open();
  ASSERT_TRUE(user_.type("?GLO:AGRUPACION", "G1"));
  ASSERT_TRUE(user_.type("?GLO:ANO", "2024"));
  ASSERT_TRUE(user_.type("?GLO:MES", "02"));
  ASSERT_TRUE(user_.type("?GLO:ANO_F", "2024"));
  ASSERT_TRUE(user_.type("?GLO:MES_F", "03"));
  ASSERT_TRUE(user_.type("?GLO:ART_I", "A"));
  EXPECT_EQ(user_.text("?GLO:ART_F"), "A");
  ASSERT_TRUE(user_.type("?GLO:ART_F", "C"));
  ASSERT_TRUE(user_.press("?OkButton"));
  ASSERT_TRUE(user_.waitWindow(kListTitle));
  EXPECT_TRUE(user_.hidden("?Select:2"));
  const auto rows = user_.rows("?Browse:1");
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"A", "B", "C"}));
  // Only the exits of the period range count: 3 + 2 and 7.20 + 5.40.
  EXPECT_EQ(column(rows, 2), (std::vector<std::string>{"5.00", "0.00", "0.00"}));
  EXPECT_EQ(column(rows, 3), (std::vector<std::string>{"12.60", "0.00", "0.00"}));
  EXPECT_EQ(column(rows, 5), (std::vector<std::string>{"Unico", "Indefinido", "Compuesto"}));
  // The list sorts by its tabs, not by its column headers.
  ASSERT_TRUE(user_.clickHeader("?Browse:1", 2));
  EXPECT_EQ(column(user_.rows("?Browse:1"), 0), (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_TRUE(user_.press("?Tab:2"));
  EXPECT_EQ(column(user_.rows("?Browse:1"), 1), (std::vector<std::string>{"Clavo", "Tornillo", "Tuerca"}));
  ASSERT_TRUE(user_.press("?Close"));

  // Back in the window every criterion stands; so it does on the next use.
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?GLO:ART_F"), "C");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  open();
  for (const auto& [control, shown] : std::vector<std::pair<std::string, std::string>>{
           {"?GLO:AGRUPACION", "G1"}, {"?GLO:ANO", "2024"}, {"?GLO:MES", "02"}, {"?GLO:ANO_F", "2024"},
           {"?GLO:MES_F", "03"}, {"?GLO:ART_I", "A"}, {"?GLO:ART_F", "C"}}) {
    EXPECT_EQ(user_.text(control), shown) << control;
  }
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(GLO::ANO.get().str(), "2024");
  EXPECT_EQ(GLO::MES.get().str(), "02");
}

TEST_P(WinConsumoTest, InvertedRangesAreAccepted) {
  // Periods the wrong way round consume nothing; items the wrong way round
  // list nothing.
  setCriteria("G1", "2024", "03", "2024", "02", "A", "B");
  open();
  ASSERT_TRUE(user_.press("?OkButton"));
  ASSERT_TRUE(user_.waitWindow(kListTitle));
  auto rows = user_.rows("?Browse:1");
  EXPECT_EQ(column(rows, 2), (std::vector<std::string>{"0.00", "0.00"}));
  EXPECT_EQ(column(rows, 3), (std::vector<std::string>{"0.00", "0.00"}));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.type("?GLO:ART_I", "C"));
  ASSERT_TRUE(user_.press("?OkButton"));
  ASSERT_TRUE(user_.waitWindow(kListTitle));
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(WinConsumoTest, TheStartPeriodButtonFillsAnEmptyEndPeriod) {
  open();
  // A typed start month does not.
  ASSERT_TRUE(user_.type("?GLO:ANO", "2024"));
  ASSERT_TRUE(user_.type("?GLO:MES", "04"));
  EXPECT_EQ(user_.text("?GLO:ANO_F"), "");
  ASSERT_TRUE(user_.press("?CallLookup"));
  choosePeriod("03");
  EXPECT_EQ(user_.text("?GLO:MES"), "03");
  EXPECT_EQ(user_.text("?GLO:ANO_F"), "2024");
  EXPECT_EQ(user_.text("?GLO:MES_F"), "03");
  // Once set, the end period stays.
  ASSERT_TRUE(user_.press("?CallLookup"));
  choosePeriod("02");
  EXPECT_EQ(user_.text("?GLO:MES"), "02");
  EXPECT_EQ(user_.text("?GLO:MES_F"), "03");
  ASSERT_TRUE(user_.press("?CallLookup:3"));
  choosePeriod("04");
  EXPECT_EQ(user_.text("?GLO:MES_F"), "04");

  // A cancelled choice keeps the start period and still fills an empty end.
  ASSERT_TRUE(user_.type("?GLO:ANO_F", ""));
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?GLO:MES"), "02");
  EXPECT_EQ(user_.text("?GLO:ANO_F"), "2024");
  EXPECT_EQ(user_.text("?GLO:MES_F"), "02");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(WinConsumoTest, EntriesNotFoundOpenTheirLookups) {
  GLO::FILTRADO.set("");
  open();
  ASSERT_TRUE(user_.type("?GLO:AGRUPACION", "ZZ"));
  ASSERT_TRUE(user_.waitWindow("Agrupaciones de Articulos"));
  EXPECT_EQ(GLO::FILTRADO.get(), "T");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.focused(), "?GLO:AGRUPACION");
  EXPECT_EQ(user_.text("?GLO:AGRUPACION"), "ZZ");

  // A month is checked in the year on screen, not in the period the last
  // choice left behind: 2024-03 exists, 2023-03 not.
  ASSERT_TRUE(user_.press("?CallLookup"));
  choosePeriod("03");
  ASSERT_TRUE(user_.type("?GLO:ANO", "2023"));
  ASSERT_TRUE(user_.type("?GLO:MES", "03"));
  ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.focused(), "?GLO:MES");
  ASSERT_TRUE(user_.type("?GLO:ANO", "2024"));
  ASSERT_TRUE(user_.type("?GLO:MES", "03"));
  EXPECT_EQ(user_.title(), kTitle);

  // An item of another warehouse only is not found; the lookup's choice
  // takes the entry and fills the last item.
  ASSERT_TRUE(user_.type("?GLO:ART_I", "E"));
  ASSERT_TRUE(user_.waitWindow("Articulos por Descripcion"));
  const auto items = user_.rows("?Browse:1");
  ASSERT_EQ(trim(items[0][1]), "C");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?GLO:ART_I"), "C");
  EXPECT_EQ(user_.text("?GLO:ART_F"), "C");
  ASSERT_TRUE(user_.press("?Close"));
}

}  // namespace

VELT1_ON_BOTH_ENGINES(WinConsumoTest);

}  // namespace velt1::test
