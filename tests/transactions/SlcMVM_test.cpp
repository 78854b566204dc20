// The movement line browse through the scripted user on both engines: the
// emptied period at opening, the lines of the warehouse and period in both
// orders, the stock of each line (red below zero), the details of the
// selected line, the month entry and its lookup, and a choice.
#include "transactions/SlcMVM.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/ui/thread_state.h"
#include "transactions/query_fixture.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Movimiento de Inventarios ";

class SlcMVMTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    addWarehouse("01", "Bodega Central", "P");
    for (int month : {2, 3, 4}) addPeriod("01", 2024, month);
    addItem("01", "A", "Tornillo");
    addItem("01", "B", "Arandela");
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, DB_CR) VALUES ('EMP1', '01', 'Entrada', 'DB'), "
         "('EMP1', '02', 'Salida', 'CR')");
    exec("INSERT INTO UNI (COMPANIA, BODEGA, UND, DESCRIPCION) VALUES ('EMP1', '01', 'UND', 'Unidad')");
    exec("INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, DESCRIPCION, FACTOR) VALUES "
         "('EMP1', '01', 'UND', 'CJA', 'Caja x 12', 12)");
    exec("INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('P-1', 'Proveedor Uno')");
    exec("INSERT INTO MCP (COMPANIA, MCPCNS, ANO, MES, COMPROBANTE, DOCUMENTO) VALUES "
         "('EMP1', 'V-1', '2024', '03', 'CE', 'D-77')");
    addLine("01", "03", "B", "02", 5, "", "");
    addLine("01", "03", "A", "01", 10, "", "V-1");
    addLine("01", "03", "A", "02", 3, "Z", "");
    addLine("02", "03", "A", "01", 8, "", "");
    addLine("01", "04", "B", "01", 1, "", "");
    addBalance("01", "A", "2024", "03", 0, 10);
    addBalance("01", "A", "2024", "03", 0, -3, "Z");
    addBalance("01", "B", "2024", "03", 2, -5);
  }

  void addLine(const std::string& warehouse, const std::string& month, const std::string& item,
               const std::string& trans, double quantity, const std::string& area, const std::string& voucher) {
    qb40::MVMRecord& line = b().MVM;
    line = qb40::MVMRecord{};
    line.COMPANIA = "EMP1";
    line.BODEGA = warehouse;
    line.ANO = "2024";
    line.MES = month;
    line.CNSMVI = 1;
    line.TRANS = trans;
    line.F_TRANS = makeDate(2024, std::stoi(month), 10);
    line.CRONOLOGIA = "1000";
    line.ARTICULO = item;
    line.Q_MVMES = quantity;
    line.UND = "UND";
    line.UNDCIAL = "CJA";
    line.DB_CR = trans == "01" ? "DB" : "CR";
    line.AREA = area;
    line.IDTERCERO = voucher.empty() ? "" : "P-1";
    line.DOCTO = voucher.empty() ? "" : "FAC-3";
    line.MCPCNS = voucher;
    ASSERT_EQ(m().MVM.insert(), Level::Benign);
  }

  void open(bool select = false) {
    user_.start([select, this] {
      ui::threadState().GlobalRequest = select ? ui::Request::Select : ui::Request::None;
      transactions::SlcMVM();
      response_ = ui::threadState().GlobalResponse;
      chosen_ = qb40::buffers().MVM.ARTICULO.str() + "/" + qb40::buffers().MVM.TRANS.str();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  // Picks the period of the month in the period lookup.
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

  std::atomic<ui::Response> response_{ui::Response::None};
  std::string chosen_;
};

TEST_P(SlcMVMTest, OpeningEmptiesTheWorkingPeriod) {
  GLO::TIPO_COSTO.set("");
  open();
  EXPECT_EQ(user_.text("?GLO:ANO"), "");
  EXPECT_EQ(user_.text("?GLO:MES"), "");
  EXPECT_EQ(user_.text("?GLO:BODEGA"), "01");
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  ASSERT_TRUE(user_.press("?Tab:2"));
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  EXPECT_TRUE(user_.hidden("?Select:2"));
  // The stock is computed with the warehouse's own cost type.
  EXPECT_EQ(GLO::TIPO_COSTO.get().str(), "P");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(GLO::ANO.get().str(), "");
  EXPECT_EQ(GLO::MES.get().str(), "");
}

TEST_P(SlcMVMTest, AChosenPeriodListsTheWarehouseLinesByItemAndByTransaction) {
  open();
  ASSERT_TRUE(user_.press("?CallLookup"));
  choosePeriod("03");
  EXPECT_EQ(user_.text("?GLO:ANO"), "2024");
  EXPECT_EQ(user_.text("?GLO:MES"), "03");
  auto rows = user_.rows("?Browse:1");
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"A", "A", "B"}));
  EXPECT_EQ(column(rows, 4), (std::vector<std::string>{"01", "02", "02"}));
  EXPECT_EQ(column(rows, 5), (std::vector<std::string>{"10.00", "3.00", "5.00"}));

  // The order by transaction type ranges on the whole company code.
  ASSERT_TRUE(user_.press("?Tab:2"));
  rows = user_.rows("?Browse:1");
  EXPECT_EQ(column(rows, 4), (std::vector<std::string>{"01", "02", "02"}));
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"A", "B", "A"}));
  ASSERT_TRUE(user_.type("?MVM:TRANS", "02"));
  EXPECT_EQ(user_.selectedRow("?Browse:1"), 2);
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(GLO::ANO.get().str(), "2024");
  EXPECT_EQ(GLO::MES.get().str(), "03");
}

TEST_P(SlcMVMTest, EachLineShowsItsStockAndTheSelectedLineItsDetails) {
  open();
  ASSERT_TRUE(user_.press("?CallLookup"));
  choosePeriod("03");
  const auto rows = user_.rows("?Browse:1");
  ASSERT_EQ(rows.size(), 3U);
  // A's line without an area asks for the item's whole stock (10 without
  // an area, -3 in Z): a cleared classifier does not narrow the stock.
  EXPECT_EQ(column(rows, 10), (std::vector<std::string>{"7.00", "-3.00", "-3.00"}));
  const ui::Colour red = ui::rgb(255, 0, 0);
  EXPECT_EQ(user_.colours("?Browse:1", 1, 11).text, ui::kNoColour);
  EXPECT_EQ(user_.colours("?Browse:1", 2, 11).text, red);
  EXPECT_EQ(user_.colours("?Browse:1", 2, 11).background, ui::kNoColour);
  EXPECT_EQ(user_.colours("?Browse:1", 3, 11).text, red);
  EXPECT_EQ(user_.colours("?Browse:1", 2, 1).text, ui::kNoColour);

  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  EXPECT_EQ(user_.text("?LOC:DSCART"), "Tornillo");
  EXPECT_EQ(user_.text("?LOC:DSCTRA"), "Entrada");
  EXPECT_EQ(user_.text("?LOC:DSCUNIB"), "Unidad");
  EXPECT_EQ(user_.text("?LOC:DSCUNIC"), "Caja x 12");
  EXPECT_EQ(trim(user_.text("?LOC:FACTOR")), "12.00000");
  EXPECT_EQ(user_.text("?LOS:DSCPRO"), "Proveedor Uno");
  EXPECT_EQ(user_.text("?MVM:DOCTO"), "FAC-3");
  EXPECT_EQ(user_.text("?MCP:COMPROBANTE"), "CE");
  EXPECT_EQ(user_.text("?MCP:DOCUMENTO"), "D-77");
  EXPECT_EQ(user_.text("?MCP:ANO"), "2024");

  // A line without voucher or third party shows those fields blank.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  EXPECT_EQ(user_.text("?LOC:DSCTRA"), "Salida");
  EXPECT_EQ(user_.text("?MCP:COMPROBANTE"), "");
  EXPECT_EQ(user_.text("?MCP:ANO"), "");
  EXPECT_EQ(user_.text("?LOS:DSCPRO"), "");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(SlcMVMTest, ATypedMonthFollowsThePeriodOfTheYearOnScreen) {
  open();
  // No year yet: the month has no period, the lookup opens and its choice
  // sets the month only, so no line passes.
  ASSERT_TRUE(user_.type("?GLO:MES", "03"));
  choosePeriod("03");
  EXPECT_EQ(user_.text("?GLO:MES"), "03");
  EXPECT_EQ(user_.text("?GLO:ANO"), "");
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  // Still no year: the next month is looked for in no year either, not in
  // the one the chosen period left in the buffer.
  ASSERT_TRUE(user_.type("?GLO:MES", "04"));
  ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));

  ASSERT_TRUE(user_.press("?CallLookup"));
  choosePeriod("03");
  EXPECT_EQ(user_.rows("?Browse:1").size(), 3U);
  ASSERT_TRUE(user_.type("?GLO:MES", "04"));
  EXPECT_EQ(user_.title(), kTitle);
  auto rows = user_.rows("?Browse:1");
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"B"}));

  // A month without period whose lookup is cancelled keeps the list.
  ASSERT_TRUE(user_.type("?GLO:MES", "09"));
  ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.focused(), "?GLO:MES");
  EXPECT_EQ(user_.text("?GLO:MES"), "09");
  EXPECT_EQ(column(user_.rows("?Browse:1"), 0), (std::vector<std::string>{"B"}));
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(SlcMVMTest, AChosenLineIsLeftInTheLineBuffer) {
  open(true);
  ASSERT_FALSE(user_.hidden("?Select:2"));
  ASSERT_TRUE(user_.press("?CallLookup"));
  choosePeriod("03");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 3));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(chosen_, "B/02");
}

}  // namespace

VELT1_ON_BOTH_ENGINES(SlcMVMTest);

}  // namespace velt1::test
