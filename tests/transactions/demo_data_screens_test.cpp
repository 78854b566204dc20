// The demonstration data as a clerk first meets it, on both engines: every
// screen of the transactions opens on the company, warehouse and period of
// today and finds rows to work with.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "components/qb40/database_setup.h"
#include "components/qb40/globals.h"
#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"
#include "transactions/BrwMVI.h"
#include "transactions/ExistART.h"
#include "transactions/FrmMVM.h"
#include "transactions/SlcARTSAI.h"
#include "transactions/SlcMVM.h"
#include "transactions/WinConsumo.h"

namespace velt1::test {
namespace {

// Loads the demonstration data for the current month, then drives the transaction screens through
// a scripted user and checks the rows they show. SetUp leaves the company, warehouse, period and
// cost type in the GLO globals, and year_ and month_ keep the same period as text for typing and
// comparing. A test starts a screen with user_.start and waits for its window title before it
// touches a control. The row counts and codes expected here belong to the demonstration data, so a
// change to that data has to be matched in these tests.
class DemoDataScreens : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that call, so without this check
    // the load would go on with a connection that may not be ready.
    if (IsSkipped() || HasFatalFailure()) return;
    // One date serves both the load and the expected period, so a run that crosses midnight at
    // month end cannot make them disagree.
    const Date now = today();
    year_ = fmt::format("{:04}", yearOf(now));
    // Two digits with a leading zero: March becomes "03", the form in which the period list is
    // compared.
    month_ = fmt::format("{:02}", monthOf(now));
    const qb40::InitReport report = qb40::initDatabase(*conn_, true, now);
    ASSERT_TRUE(report.error.ok()) << report.error.text << ": " << report.error.fileError;
    GLO::CIAUSR.set("01");
    GLO::BODEGA.set("01");
    GLO::ANO.set(year_);
    GLO::MES.set(month_);
    GLO::TIPO_COSTO.set("P");
  }

  std::string year_, month_;
};

TEST_P(DemoDataScreens, TheTransactionBrowseShowsThisMonthsHeadersAndLines) {
  user_.start([] { transactions::BrwMVI(); });
  ASSERT_TRUE(user_.waitWindow("Movimiento de Inventarios "));
  ASSERT_TRUE(user_.type("?GLO:ANO", year_));
  ASSERT_TRUE(user_.type("?GLO:MES", month_));
  const auto headers = user_.rows("?Browse:1");
  EXPECT_EQ(headers.size(), 3u);
  // chooseRow counts from 1, while the vector returned by rows counts from 0.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  EXPECT_FALSE(user_.rows("?List").empty()) << "the first header shows no lines";
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(DemoDataScreens, TheStockOfAnItemShowsItsCombinations) {
  user_.start([] { transactions::ExistART(); });
  ASSERT_TRUE(user_.waitWindow("Existencia de Articulos"));
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "A001"));
  // The plain purchases and the adjustment with a cost centre.
  EXPECT_GE(user_.rows("?Browse:1").size(), 2u);
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(DemoDataScreens, TheItemStockListShowsItemsAndBalances) {
  user_.start([] { transactions::SlcARTSAI(); });
  ASSERT_TRUE(user_.waitWindow("Existencias de Artículos Por Bodega"));
  EXPECT_EQ(user_.rows("?Browse:1").size(), 4u);
  EXPECT_FALSE(user_.rows("?Browse:4").empty()) << "no balance of the first item";
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(DemoDataScreens, TheMovementLinesOfThisMonthAreListed) {
  user_.start([] { transactions::SlcMVM(); });
  ASSERT_TRUE(user_.waitWindow("Movimiento de Inventarios "));
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
  const auto periods = user_.rows("?Browse:1");
  // Zero means not found, since screen rows count from 1: a match at periods[2] gives row 3.
  int row = 0;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (trim(periods[i][0]) == year_ && trim(periods[i][1]) == month_) row = static_cast<int>(i) + 1;
  }
  ASSERT_NE(row, 0) << "this month is no period";
  ASSERT_TRUE(user_.chooseRow("?Browse:1", row));
  ASSERT_TRUE(user_.press("?Select"));
  // The lookup has to give way to the movement window again before its rows are read.
  ASSERT_TRUE(user_.waitWindow("Movimiento de Inventarios "));
  EXPECT_EQ(user_.rows("?Browse:1").size(), 6u);
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(DemoDataScreens, TheConsumptionOfTheItemsOverTwoMonthsIsShown) {
  // In January the month before is "12" of the previous year: "01" of 2025 gives "12" and "2024",
  // while "10" gives "09" in the same year.
  const std::string before = month_ == "01" ? "12" : fmt::format("{:02}", std::stoi(month_) - 1);
  const std::string beforeYear = month_ == "01" ? fmt::format("{:04}", std::stoi(year_) - 1) : year_;
  GLO::AGRUPACION.set("GEN");
  // Replaces the period from SetUp with the start of the range; ANO_F and MES_F hold its end.
  GLO::ANO.set(beforeYear);
  GLO::MES.set(before);
  GLO::ANO_F.set(year_);
  GLO::MES_F.set(month_);
  GLO::ART_I.set("A001");
  GLO::ART_F.set("K001");
  user_.start([] { transactions::WinConsumo(); });
  ASSERT_TRUE(user_.waitWindow("Consumos de Articulo"));
  ASSERT_TRUE(user_.press("?OkButton"));
  ASSERT_TRUE(user_.waitWindow("Comsumo de Articulos"));
  const auto rows = user_.rows("?Browse:1");
  // Has to be fatal, because the next lines index the first row.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(trim(rows[0][0]), "A001");
  EXPECT_EQ(trim(rows[0][2]), "200.00") << "120 last month and 80 this month";
  ASSERT_TRUE(user_.press("?Close"));
  // Closing the result leads back to the range window, which needs a close of its own.
  ASSERT_TRUE(user_.waitWindow("Consumos de Articulo"));
  ASSERT_TRUE(user_.press("?Close"));
}

// The adjustment entry asks for classifiers: a new line of its header opens
// the "Referencias" sheet with them required.
TEST_P(DemoDataScreens, TheAdjustmentLineAsksForItsClassifiers) {
  // The number of the adjustment header is looked up by its transaction code, so the test does not
  // depend on the order of loading.
  const std::vector<std::string> header =
      firstRow("SELECT CNSMVI FROM MVI WHERE COMPANIA = '01' AND BODEGA = '01' AND TRANS = '03'");
  ASSERT_EQ(header.size(), 1u);
  const std::int32_t number = std::stoi(header[0]);
  user_.start([number] {
    qb40::Buffers& b = qb40::buffers();
    b.MVI.COMPANIA = "01";
    b.MVI.BODEGA = "01";
    b.MVI.CNSMVI = number;
    // If the header cannot be fetched no form opens, and the wait for its window below fails the
    // test.
    if (qb40::managers().MVI.fetch("MVILLAVE") != Level::Benign) return;
    // Blanks the line buffer so that values of an earlier line do not show up in the new one.
    b.MVM = qb40::MVMRecord{};
    ui::threadState().GlobalRequest = ui::Request::Insert;
    transactions::FrmMVM();
  });
  ASSERT_TRUE(user_.waitWindow("Registro del Movimiento de Inventario"));
  for (const char* entry : {"?MVM:CCOSTO", "?MVM:UBICACION", "?MVM:AREA"}) {
    SCOPED_TRACE(entry);
    EXPECT_FALSE(user_.disabled(entry));
    EXPECT_TRUE(user_.required(entry));
  }
  // The contrast to the three entries above: this one stays closed.
  EXPECT_TRUE(user_.disabled("?MVM:PROYECTO"));
  ASSERT_TRUE(user_.type("?MVM:UBICACION", "EST1"));
  EXPECT_EQ(user_.text("?MVM:AREA"), "ALM") << "the location fills its area";
  ASSERT_TRUE(user_.press("?Cancel"));
}

VELT1_ON_BOTH_ENGINES(DemoDataScreens);

}  // namespace
}  // namespace velt1::test
