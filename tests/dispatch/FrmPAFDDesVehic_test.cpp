// The vehicle delivery quantity form through the scripted user on both
// engines: the balance due, the stock of the line's combination against
// the line quantity in whole units, the lot article's requested quantity,
// a quantity that passes and is stored, the request's period held while
// the form is open and put back after it, and an article that is missing.
#include "dispatch/FrmPAFDDesVehic.h"

#include <gtest/gtest.h>

#include "dispatch/vehicle_fixture.h"
#include "platform/ui/request.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Cantidad A Entregar";

// The form runs inside the script that open() starts, while the test body plays the user through
// user_. The two fields below are filled after the form has returned, so a test may read them only
// once finish() has succeeded.
class FrmPAFDDesVehicTest : public VehicleDispatchTest {
 protected:
  // Puts the request R1 and then its line in the record buffers by their keys, because the form
  // takes no arguments. itemP is part of the key and must carry the same leading blanks as the
  // stored line, as in "   1".
  void open(const std::string& itemP) {
    user_.start([this, itemP] {
      qb40::Buffers& b = qb40::buffers();
      b.PAF = qb40::PAFRecord{};
      b.PAF.CNSPAF = "R1";
      qb40::managers().PAF.tryFetch("PAFLLAVE0");
      b.PAFD = qb40::PAFDRecord{};
      b.PAFD.CNSPAF = "R1";
      b.PAFD.ITEM_P = itemP;
      // A line that is not found ends the script before the form. response_ and periodAfter_ then
      // keep their old values, which in a loop are those of the case before.
      if (qb40::managers().PAFD.tryFetch("PAFDLLAVE0") != Level::Benign) return;
      ui::threadState().GlobalRequest = ui::Request::Change;
      dispatch::FrmPAFDDesVehic();
      response_ = ui::threadState().GlobalResponse;
      // Taken after the form has returned, so it shows the period that was put back and not the
      // one held while the window was open.
      periodAfter_ = GLO::ANO.get().str() + GLO::MES.get().str();
    });
  }
  ui::Response response_ = ui::Response::None;
  std::string periodAfter_;
};

TEST_P(FrmPAFDDesVehicTest, AQuantityBeyondTheBalanceTheStockOrTheRequestIsRefused) {
  article("A", 0, 12);
  // The stock stands in 202402, which is neither the period held by the open form nor the one put
  // back after it.
  balance("A", "202402", 0, 20);
  article("L", 1);
  lot("L", "L1", 6);
  lot("L", "L2", 9);
  request("R1", 30);
  item("R1", {.itemP = "   1", .article = "A", .solicita = 10, .aprobT = 4});
  item("R1", {.itemP = "   2", .article = "A", .solicita = 5});
  item("R1", {.itemP = "   3", .article = "L", .solicita = 10, .lot = "L1"});
  struct Case {
    std::string itemP, typed, text, caption;
  };
  const std::vector<Case> cases{
      {"   1", "7", "Mayor cantidad que saldo por entregar", ""},
      {"   2", "3", " Existencia DISPONIBLE EN BODEGA Excede 20", " Revise "},
      {"   3", "8", "Cantidad a Despachar 8 Diferente a la Cantidad Solicitada 10", " Revise "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemP);
    open(c.itemP);
    ASSERT_TRUE(user_.waitWindow(kTitle));
    ASSERT_TRUE(user_.type("?PAFD:Q_P_APROB_P", c.typed));
    const auto shown = user_.waitMessage();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->text, c.text);
    EXPECT_EQ(shown->caption, c.caption);
    EXPECT_EQ(shown->icon, ui::Icon::Stop);
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
    // A refusal locks OK, so Cancel is the way out and the stored quantity must still be 0.
    EXPECT_TRUE(user_.disabled("?OK"));
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(number("SELECT Q_P_APROB_P FROM PAFD WHERE ITEM_P = '" + c.itemP + "'"), "0");
  }
}

// The same two kinds of article with quantities that pass. For A, 3 boxes of 12 are exactly the 36
// units in stock, so the limit itself is allowed. For L, 10 equals the requested quantity and fits
// the 6 + 9 = 15 of both lots, although the line's own lot L1 has 6.
TEST_P(FrmPAFDDesVehicTest, AQuantityThatPassesIsStoredAndThePeriodPutBack) {
  struct Case {
    const char* name;
    std::string article, itemP, typed;
  };
  article("A", 0, 12);
  balance("A", "202402", 0, 36);
  article("L", 1);
  lot("L", "L1", 6);
  lot("L", "L2", 9);
  request("R1", 30);
  item("R1", {.itemP = "   1", .article = "A", .solicita = 5});
  item("R1", {.itemP = "   2", .article = "L", .solicita = 10, .lot = "L1"});
  for (const Case& c : std::vector<Case>{{"three boxes of twelve", "A", "   1", "3"}, {"lots", "L", "   2", "10"}}) {
    SCOPED_TRACE(c.name);
    open(c.itemP);
    ASSERT_TRUE(user_.waitWindow(kTitle));
    EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "202401");
    // The lot field is open for the lot article L and locked for A.
    EXPECT_EQ(user_.disabled("?PAFD:LOTENROINTERNO"), c.article == "A");
    ASSERT_TRUE(user_.type("?PAFD:Q_P_APROB_P", c.typed));
    EXPECT_FALSE(user_.disabled("?OK"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Completed);
    EXPECT_EQ(number("SELECT Q_P_APROB_P FROM PAFD WHERE ITEM_P = '" + c.itemP + "'"), c.typed);
    EXPECT_EQ(periodAfter_, "202403");
  }
}

// NADA has no article row. The message comes in place of the window, and the period must be put
// back on this early way out too.
TEST_P(FrmPAFDDesVehicTest, AMissingArticleEndsTheForm) {
  request("R1", 3);
  item("R1", {.itemP = "   1", .article = "NADA", .solicita = 3});
  open("   1");
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->text, "Articulo no encontrado");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(periodAfter_, "202403");
}

// The TEST_P bodies above are only patterns until the suite is instantiated. This line does that,
// with the engine as the parameter.
VELT1_ON_BOTH_ENGINES(FrmPAFDDesVehicTest);

}  // namespace
}  // namespace velt1::test
