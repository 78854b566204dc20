// The return quantity form through the scripted user on both engines: the
// delivered quantity proposed, the limit at two decimals, the replenishment
// warning on the stock after the return, and the refused requests.
#include "dispatch/FrmPAFDDEV.h"

#include <gtest/gtest.h>

#include "dispatch/return_fixture.h"
#include "platform/ui/request.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Cantidad a Devolver";

// Request R1 has two items of article A, 5 and 2 delivered, 7 in all. A test opens the form on one
// item, plays the user through user_, and reads response_ and the saved quantity once finish() has
// returned.
class FrmPAFDDEVTest : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    article("A");
    request("R1", 7, 7, "2");
    item("R1", {.itemP = "   1", .article = "A", .solicita = 5, .aprobT = 5});
    item("R1", {.itemP = "   2", .article = "A", .solicita = 2, .aprobT = 2});
  }
  // Runs the form as the scripted user's task and returns at once, so the test can answer its
  // windows. The buffers are filled inside the task because the form works on the records it finds
  // there.
  void open(const std::string& itemP, ui::Request request = ui::Request::Change) {
    user_.start([this, itemP, request] {
      qb40::Buffers& b = qb40::buffers();
      b.PAF = qb40::PAFRecord{};
      b.PAF.CNSPAF = "R1";
      qb40::managers().PAF.tryFetch("PAFLLAVE0");
      b.PAFD = qb40::PAFDRecord{};
      b.PAFD.CNSPAF = "R1";
      b.PAFD.ITEM_P = itemP;
      // An item that is not found ends the task without a form, and the test then fails waiting
      // for the window. The key is padded on the left to four characters, as in "   1".
      if (qb40::managers().PAFD.tryFetch("PAFDLLAVE0") != Level::Benign) return;
      b.VSS = qb40::VSSRecord{};
      b.VSS.BODEGA = "01";
      qb40::managers().VSS.tryFetch("VSSLLAVE");
      // The form takes its mode from the thread state and leaves its answer there, so one is set
      // just before the call and the other read just after.
      ui::threadState().GlobalRequest = request;
      dispatch::FrmPAFDDEV();
      response_ = ui::threadState().GlobalResponse;
    });
  }
  std::string saved(const std::string& itemP) {
    return number("SELECT Q_P_APROB_D FROM PAFD WHERE ITEM_P = '" + itemP + "'");
  }
  ui::Response response_ = ui::Response::None;
};

// The limit is compared at two decimals: 2.006 becomes 2.01 and exceeds the 2 delivered, while
// 2.004 becomes 2.00 and is accepted.
TEST_P(FrmPAFDDEVTest, TheDeliveredQuantityIsProposedAndNeverExceeded) {
  open("   1");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.value("?PAFD:Q_P_APROB_D"), "5");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(saved("   1"), "5");

  open("   2");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.type("?PAFD:Q_P_APROB_D", "2.006"));
  ASSERT_TRUE(user_.press("?OK"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->text, "Mayor cantidad que Cantidad a Devolver");
  EXPECT_EQ(shown->icon, ui::Icon::Stop);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  // The button stays usable after the refusal, so the user can correct the quantity in the same
  // window.
  EXPECT_FALSE(user_.disabled("?OK"));
  ASSERT_TRUE(user_.type("?PAFD:Q_P_APROB_D", "2.004"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(saved("   2"), "2") << "kept at two decimals";
}

// The item has no stock before the return, so the typed quantity is the stock compared. 2 is below
// the reorder point of 3 and warns; 3 equals it and does not. Type m, accepted in lower case,
// compares 0.5 with the minimum of 1.
TEST_P(FrmPAFDDEVTest, TheReplenishmentWarningComparesTheStockAfterTheReturn) {
  exec("UPDATE ART SET PUNTO_REORDEN = 3, STOCK_MINIMO = 1, NIVEL_SUPERIOR = 10, TIPO_REPOSICION = 'R'");
  struct Case {
    const char* name;
    const char* switchOn;
    const char* type;
    std::string typed;
    std::string warning;  // empty: none
  };
  const std::vector<Case> cases{
      {"below the reorder point", "1", "R", "2", "Articulo A Por Debajo de ROP 3"},
      {"switch off", "0", "R", "2", ""},
      {"at the reorder point", "1", "R", "3", ""},
      {"minimum", "1", "m", "0.5", "Articulo A Por Debajo de Minimo 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(std::string("UPDATE VSS SET AVISOREPOSICION = '") + c.switchOn + "'");
    exec(std::string("UPDATE ART SET TIPO_REPOSICION = '") + c.type + "'");
    open("   1");
    ASSERT_TRUE(user_.waitWindow(kTitle));
    ASSERT_TRUE(user_.type("?PAFD:Q_P_APROB_D", c.typed));
    ASSERT_TRUE(user_.press("?OK"));
    if (!c.warning.empty()) {
      const auto shown = user_.waitMessage();
      ASSERT_TRUE(shown.has_value());
      EXPECT_EQ(shown->text, c.warning);
      EXPECT_EQ(shown->caption, "Aviso de Reposicion");
      ASSERT_TRUE(user_.answer(ui::kButtonOk));
    }
    ASSERT_TRUE(user_.finish());
    // The warning only informs: the return is completed and saved with or without it.
    EXPECT_EQ(response_, ui::Response::Completed);
    EXPECT_EQ(saved("   1"), c.typed);
  }
}

TEST_P(FrmPAFDDEVTest, InsertAndDeleteAreRefused) {
  // Both requests end in a message without the form being used, and the item's return quantity
  // stays 0.
  for (ui::Request request : {ui::Request::Insert, ui::Request::Delete}) {
    open("   1", request);
    const auto shown = user_.waitMessage();
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
    ASSERT_TRUE(user_.finish());
    EXPECT_NE(response_, ui::Response::Completed);
    EXPECT_EQ(saved("   1"), "0");
  }
}

VELT1_ON_BOTH_ENGINES(FrmPAFDDEVTest);

}  // namespace
}  // namespace velt1::test
