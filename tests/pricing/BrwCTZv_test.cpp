// The quotation browse through the scripted user on both engines: the
// quotations of the company in every warehouse with the items of the one
// highlighted, the totals recomputed after each header and item form, the
// totals step on its own (persons, a failed sum), and the print hand-over.
#include "pricing/BrwCTZv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/thread_state.h"
#include "pricing/quotation_fixture.h"
#include "pricing/quotation_totals.h"
#include "requests/request_globals.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Cotizaciones de Ventas";

// K1 has two items worth 150.5, a discount of 10 percent and 3 persons; K2 has no items; K3
// belongs to another company and must not be listed. The rows go in by SQL helpers, not through
// the forms, so the stored totals start at zero.
class BrwCTZvTest : public QuotationTest {
 protected:
  void SetUp() override {
    QuotationTest::SetUp();
    // The base set-up may skip or fail, and a return from it does not stop this function, so no
    // rows are added in that case.
    if (IsSkipped() || HasFatalFailure()) return;
    quotation("K1", "01", "5", 10, 3);
    item("K1", "1", "A001", 1, 100);
    item("K1", "2", "A002", 1, 50.5);
    quotation("K2", "02", "6");
    quotation("K3", "01", "7", 0, 1, "EMP2");
  }

  void open() {
    user_.start([] { pricing::BrwCTZv(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Columns count from 0 here, whereas chooseRow counts rows from 1. at() throws if a row has
  // fewer columns than asked for.
  std::vector<std::string> column(std::string_view list, std::size_t at) {
    std::vector<std::string> out;
    for (const auto& row : user_.rows(list)) out.push_back(row.at(at));
    return out;
  }
  // Changes the highlighted header's discount in its form.
  void changeDiscount(const std::string& discount) {
    ASSERT_TRUE(user_.press("?Change"));
    ASSERT_TRUE(user_.waitWindow("Registro de Cotizaciones"));
    ASSERT_TRUE(user_.type("?CTZ:PORC_DSCTO", discount));
    ASSERT_TRUE(user_.press("?OK"));
    // Waits until the form has closed, so that the caller reads the totals after the browse has
    // recomputed them.
    ASSERT_TRUE(user_.waitClosed());
  }
};

TEST_P(BrwCTZvTest, ListsTheCompanysQuotationsOfEveryWarehouseWithTheHighlightedOnesItems) {
  open();
  // Numbers are shown filled with zeros to nine digits. K3 would appear as 000000007 if the
  // company filter were lost.
  EXPECT_EQ(column("?Browse:1", 1), (std::vector<std::string>{"000000005", "000000006"}));
  EXPECT_EQ(column("?Browse:1", 0), (std::vector<std::string>{"01", "02"}));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  EXPECT_EQ(column("?Browse:2", 0), (std::vector<std::string>{"0001", "0002"}));
  EXPECT_EQ(column("?Browse:2", 5), (std::vector<std::string>{"100.00", "50.50"}));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  // K2 has no items, so the second list must empty itself and not keep those of K1.
  EXPECT_TRUE(user_.rows("?Browse:2").empty());
  // The second and third tabs order by seller and by client, still within
  // the company.
  ASSERT_TRUE(user_.press("?Tab:3"));
  EXPECT_EQ(user_.rows("?Browse:1").size(), 2U);
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwCTZvTest, TheHeaderFormsDiscountTakesEffectInTheTotals) {
  struct Case {
    std::string discount;
    std::string totals;
  };
  // Each text is total/discounted/per person. A discount of 120 is not capped: 150.5 less 120
  // percent is -30.1, and a third of that is -10.033333.
  const std::vector<Case> cases{{"10", "150.5/135.45/45.15"}, {"100", "150.5/0/0"}, {"120", "150.5/-30.1/-10.033333"}};
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discount);
    ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
    changeDiscount(c.discount);
    EXPECT_EQ(totals("K1"), c.totals);
  }
  // Shows the last case, so the highlighted header's control follows the recomputed row without
  // reopening the window.
  EXPECT_EQ(user_.text("?CTZ:TOTAL_DESC"), "-30.10");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwCTZvTest, ItemFormsRecomputeTheTotalsAndACancelWritesNothing) {
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Insert:2"));
  ASSERT_TRUE(user_.waitWindow("Registro de Articulos a Cotizar"));
  ASSERT_TRUE(user_.type("?CTZI:ARTICULO", "A002"));
  ASSERT_TRUE(user_.type("?CTZI:Q_COTIZ", "2"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  // Still zero although the items add up to 150.5: a cancelled form does not even trigger the
  // recomputation.
  EXPECT_EQ(totals("K1"), "0/0/0");

  ASSERT_TRUE(user_.press("?Insert:2"));
  ASSERT_TRUE(user_.waitWindow("Registro de Articulos a Cotizar"));
  ASSERT_TRUE(user_.type("?CTZI:ARTICULO", "A002"));
  ASSERT_TRUE(user_.type("?CTZI:Q_OFRECIDA", "4.75"));
  ASSERT_TRUE(user_.type("?CTZI:Q_COTIZ", "2"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  // 150.5 plus 2 at 4.75 is 160; less 10 percent it is 144, and for 3 persons 48 each.
  EXPECT_EQ(totals("K1"), "160/144/48");
  EXPECT_EQ(user_.text("?CTZ:TOTAL_CTZ"), "160.00");
  EXPECT_EQ(column("?Browse:1", 9).at(0), "48.00");

  // The two items from the set-up and the one just inserted. Row 1 is taken each time because the
  // list closes up after a deletion.
  for (int deleted = 0; deleted < 3; ++deleted) {
    ASSERT_TRUE(user_.chooseRow("?Browse:2", 1));
    ASSERT_TRUE(user_.press("?Delete:2"));
    ASSERT_TRUE(user_.waitWindow("Registro de Articulos a Cotizar"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.waitMessage());
    ASSERT_TRUE(user_.answer(ui::kButtonYes));
    ASSERT_TRUE(user_.waitClosed());
  }
  EXPECT_EQ(totals("K1"), "0/0/0");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwCTZvTest, ANewHeaderIsWrittenWithZeroTotals) {
  // The series stands at 40, so the new quotation receives 41.
  series("EMP1", 40);
  // Marks every existing header with 99. The new row must not carry that figure over, and K1
  // keeping it shows that inserting a header recomputes no other quotation.
  exec("UPDATE CTZ SET TOTAL_CTZ = 99");
  open();
  ASSERT_TRUE(user_.press("?Insert"));
  ASSERT_TRUE(user_.waitWindow("Registro de Cotizaciones"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM CTZ WHERE NRO_CTZ = '41' AND TOTAL_CTZ = 0 AND TOTAL_PERS = 0"), "1");
  EXPECT_EQ(totals("K1"), "99/0/0");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwCTZvTest, PrintHandsTheHighlightedQuotationToTheReport) {
  // Written straight to the table, since the totals are handed over as stored and K1 starts with
  // zeros.
  exec("UPDATE CTZ SET TOTAL_CTZ = 150.5, TOTAL_DESC = 135.45, TOTAL_PERS = 45.15 WHERE CNSCTZ = 'K1'");
  double handed[3] = {0, 0, 0};
  std::string key;
  // Started by hand and not with open(), because the globals have to be read inside the procedure
  // once the browse has returned.
  user_.start([&handed, &key] {
    pricing::BrwCTZv();
    key = GLO::CNSPAF.str();
    handed[0] = GLO::TOTALCTZ;
    handed[1] = GLO::TOTALCTZD;
    handed[2] = GLO::CUOTACTZ;
  });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Imprimir"));
  ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  // The global is a fixed-width text, so its trailing blanks are clipped before comparing.
  EXPECT_EQ(clip(key), "K1");
  EXPECT_EQ(handed[0], 150.5);
  EXPECT_EQ(handed[1], 135.45);
  EXPECT_EQ(handed[2], 45.15);
}

TEST_P(BrwCTZvTest, PrintOnAnEmptyListDoesNothing) {
  exec("DELETE FROM CTZ");
  open();
  ASSERT_TRUE(user_.press("?Imprimir"));
  // The title is still that of the browse, so no report window was opened.
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwCTZvTest, NoPersonsGiveZeroAndAFailedSumWritesNothing) {
  // Recognisable figures, so that the zero per person found afterwards must have been written and
  // was not there before.
  exec("UPDATE CTZ SET TASA_MORA = 0, TOTAL_CTZ = 1, TOTAL_DESC = 2, TOTAL_PERS = 3 WHERE CNSCTZ = 'K1'");
  bool written = false;
  user_.start([&written] { written = pricing::RecalcularCotizacion("K1", 10, 0); });
  ASSERT_TRUE(user_.finish());
  EXPECT_TRUE(written);
  EXPECT_EQ(totals("K1"), "150.5/135.45/0");

  exec("UPDATE CTZ SET TOTAL_CTZ = 1, TOTAL_DESC = 2, TOTAL_PERS = 3 WHERE CNSCTZ = 'K1'");
  // Renaming the price column makes the sum over the items fail. The step then shows a message,
  // returns false and leaves the 1/2/3 set just above in place.
  exec("ALTER TABLE CTZI RENAME COLUMN PCIO_UNT_OFR TO VALOR");
  user_.start([&written] { written = pricing::RecalcularCotizacion("K1", 10, 3); });
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.finish());
  EXPECT_FALSE(written);
  EXPECT_EQ(totals("K1"), "1/2/3");
}

// A TEST_P runs only once its suite is instantiated; this does so for both engines, so a test
// added above runs twice.
VELT1_ON_BOTH_ENGINES(BrwCTZvTest);

TEST(QuotationTotals, AreRoundedToSixDecimalsAndStayFinite) {
  struct Case {
    double sum, discount, persons;
    pricing::QuotationTotals expected;
  };
  // Zero persons gives 0 per person in place of a division by zero. The thirds are cut to six
  // decimals, 100 / 3 giving 33.333333, and the negative sum mirrors the positive one.
  const std::vector<Case> cases{
      {150.5, 10, 3, {150.5, 135.45, 45.15}},
      {150.5, 100, 3, {150.5, 0, 0}},
      {150.5, 120, 3, {150.5, -30.1, -10.033333}},
      {150.5, 10, 0, {150.5, 135.45, 0}},
      {0, 0, 1, {0, 0, 0}},
      {100, 0, 3, {100, 100, 33.333333}},
      {-100, 0, 3, {-100, -100, -33.333333}},
  };
  for (const Case& c : cases) {
    const pricing::QuotationTotals got = pricing::quotationTotals(c.sum, c.discount, c.persons);
    // Compared exactly and not within a tolerance: the rounded result has to be the very double
    // that the literal gives.
    EXPECT_EQ(got.total, c.expected.total) << c.sum << " " << c.discount << " " << c.persons;
    EXPECT_EQ(got.discounted, c.expected.discounted) << c.sum << " " << c.discount << " " << c.persons;
    EXPECT_EQ(got.perPerson, c.expected.perPerson) << c.sum << " " << c.discount << " " << c.persons;
  }
}

}  // namespace
}  // namespace velt1::test
