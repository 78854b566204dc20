// The half-letter vouchers on both engines: the exported dispatch voucher
// over the items to deliver with its "|" lines and GLO:TOTAL, the return
// variant over the items to return, the contracting company named by its
// own third-party row, and the entries that print a posting's rows with
// the sum of their lines as the total.
#include "dispatch/RptPAFMP.h"

#include "dispatch/dispatch_globals.h"
#include "voucher_fixture.h"

namespace velt1::test {
namespace {

using Lines = std::vector<std::string>;

class RptPAFMPTest : public VoucherTest {
 protected:
  void SetUp() override {
    VoucherTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Stored out of item order; B's second item has nothing to deliver.
    insert(row("0003", "B", 1, 0, 1, 0, 50));
    insert(row("0001", "A", 2, 0, 2, 0, 100));
    insert(row("0002", "B", 5, 5, 0, 3, 10));
    ASSERT_NO_FATAL_FAILURE();
    loadRequest();
    // What a posting leaves in the third-party buffer: the recipient.
    qb40::buffers().PRO.IDTERCERO = "F2";
    qb40::buffers().PRO.RAZONSOCIAL = "Eva Rios SA";
    GLO::TOTAL.set(999);
  }
};

TEST_P(RptPAFMPTest, TheDispatchVoucherListsTheItemsToDeliverInItemOrder) {
  dispatch::RptPAFMP();
  ASSERT_EQ(ui::threadState().GlobalResponse, ui::Response::Completed);
  const Lines lines = archivo();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0],
            "00000123|05.03.2025|NAV-7|F1|Luis Paz|F2|Eva Rios|C1|Clinica Uno||||||0001|A|Guantes|     2.00|     2.00|"
            "       100.00|     16.00|       232.00");
  EXPECT_EQ(fieldsOf(lines[0], '|').size(), 22U);
  // No tax code: the line is quantity × price.
  EXPECT_EQ(fieldsOf(lines[1], '|').at(21), "        50.00");
  EXPECT_EQ(fieldsOf(lines[1], '|').at(14), "0003");

  NUV::DESTINO.set("MetaFile");
  dispatch::RptPAFMP();
  const Lines texts = pageTexts();
  for (const char* shown : {"Control de Despachos de Inventario", "Empresa :", "Clinica Uno", "Total del Despacho",
                            "999.00", "232.00"}) {
    EXPECT_TRUE(shows(texts, shown)) << shown;
  }
  EXPECT_FALSE(shows(texts, "Eva Rios SA"));
  EXPECT_EQ(indexLines().at(0), "#REPORT,AT(302,1479,8146,3521),PAPER(PAPER:USER,8500,5500)#DETAIL,AT(,,,188)");
}

TEST_P(RptPAFMPTest, TheReturnVariantListsTheItemsToReturnWithTheQuantityReturned) {
  dispatch::RptPAFDEVMP();
  ASSERT_EQ(ui::threadState().GlobalResponse, ui::Response::Completed);
  const Lines lines = archivo();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0], "00000123|05.03.2025|NAV-7|F1|Luis Paz|F2|Eva Rios|C1|Clinica Uno||||||0002|B|Gasas|     5.00|"
                      "     3.00");
  EXPECT_EQ(fieldsOf(lines[0], '|').size(), 19U);

  NUV::DESTINO.set("MetaFile");
  dispatch::RptPAFDEVMP();
  const Lines texts = pageTexts();
  EXPECT_TRUE(shows(texts, "Control de Devoluciones de Inventario"));
  EXPECT_TRUE(shows(texts, "Devuelta"));
  EXPECT_FALSE(shows(texts, "Total del Despacho"));
  EXPECT_EQ(indexLines().at(0), "#REPORT,AT(302,1479,8146,3510),PAPER(PAPER:USER,8500,5250)#DETAIL,AT(,,,188)");
}

// A posting hands the rows it moved as they stood; what PAFD holds now
// (quantities already cleared) does not matter.
TEST_P(RptPAFMPTest, APostingsRowsPrintWithTheSumOfTheirLinesAsTheTotal) {
  exec("UPDATE PAFD SET Q_P_APROB_P = 0, Q_P_APROB_D = 0");
  qb40::QPAFD moved;
  moved.add(row("0001", "A", 2, 0, 2, 0, 100));
  moved.add(row("0003", "B", 1, 0, 1, 0, 50));
  moved.add(row("0004", "B", 1, 0, 0, 0, 50));  // not moved by this dispatch
  dispatch::RptPAFMP(moved);
  EXPECT_EQ(archivo().size(), 2U);
  NUV::DESTINO.set("MetaFile");
  dispatch::RptPAFMP(moved);
  const Lines texts = pageTexts();
  EXPECT_TRUE(shows(texts, "282.00")) << "232 + 50";
  EXPECT_FALSE(shows(texts, "999.00"));

  qb40::QPAFD returned;
  returned.add(row("0002", "B", 5, 5, 0, 3, 10));
  NUV::DESTINO.set("Archivo");
  dispatch::RptPAFDEVMP(returned);
  EXPECT_EQ(archivo(), (Lines{"00000123|05.03.2025|NAV-7|F1|Luis Paz|F2|Eva Rios|C1|Clinica Uno||||||0002|B|Gasas|"
                              "     5.00|     3.00"}));
}

VELT1_ON_BOTH_ENGINES(RptPAFMPTest);

}  // namespace
}  // namespace velt1::test
