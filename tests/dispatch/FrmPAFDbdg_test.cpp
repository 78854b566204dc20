// The delivering-warehouse form through the scripted user on both engines:
// a typed warehouse tested by the article's row there, the stock list when
// it has none, a blank warehouse, the request's month for the form's span,
// the view request and the field history.
#include "dispatch/FrmPAFDbdg.h"

#include <gtest/gtest.h>

#include <string>

#include "components/nuv40/security_admin.h"
#include "dispatch/item_form_fixture.h"
#include "interfaces/qb40.h"
#include "platform/ui/keys.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Cantidad A Entregar";
constexpr std::string_view kStockList = "Existencia de Articulos";

// The form takes no period argument, so openForm() passes the request kind alone, and the month
// comes from the request the item belongs to.
class FrmPAFDbdgTest : public ItemFormTest {
 protected:
  void SetUp() override {
    ItemFormTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function only. Without this
    // test the inserts below would run on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    article({});
    // The article is registered in 01 and 06 with different descriptions, so the text shown tells
    // which row was read. No stock is placed for either.
    article({.warehouse = "06", .description = "Ron de la 06"});
    // 10 requested and 3 delivered leave the 7.00 that the form shows as the balance.
    item({.requested = 10, .delivered = 3});
  }
  void openForm(ui::Request request = ui::Request::Change) {
    open(request, [] { dispatch::FrmPAFDbdg(); });
  }
};

TEST_P(FrmPAFDbdgTest, ARegisteredWarehouseIsAcceptedWithoutAStockTest) {
  // A period unlike the request's 202403 makes both steps visible: the change while the form is
  // open and the return to 199912.
  GLO::ANO.set("1999");
  GLO::MES.set("12");
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?LOC:SALDO"), "7.00");
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Ron Viejo");
  // The request's month for the form's span.
  EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "202403");
  // 06 holds no stock of the article, only its row.
  ASSERT_TRUE(user_.type("?PAFD:BODEGAENTREGA", "06"));
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Ron de la 06");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("BODEGAENTREGA"), "06");
  EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "199912");
}

// Warehouse 07 has no row of the article. Closing the list without a choice neither clears the
// field nor restores the old value: 07 stays and keeps the focus.
TEST_P(FrmPAFDbdgTest, AnUnregisteredWarehouseOpensTheStockListAndACancelKeepsTheFieldRefused) {
  // The stored 06 differs from the typed 07, so the last check would show a save that slipped
  // through.
  exec(std::string("UPDATE PAFD SET BODEGAENTREGA = '06'"));
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.type("?PAFD:BODEGAENTREGA", "07"));
  ASSERT_TRUE(user_.waitWindow(kStockList));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.focused(), "?PAFD:BODEGAENTREGA");
  EXPECT_EQ(user_.text("?PAFD:BODEGAENTREGA"), "07");
  // OK tests the field again: the list opens once more, and nothing is
  // saved while the warehouse has no row of the article.
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow(kStockList));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(stored("BODEGAENTREGA"), "06");
}

// Goes through the list button and not through a refused entry. The field starts at 06, so the 01
// found afterwards can only come from the chosen row.
TEST_P(FrmPAFDbdgTest, ARowChosenInTheStockListPutsItsWarehouseInTheField) {
  // Only 01 gets a stock row, so the list has one line even though the article is also registered
  // in 06.
  exec("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST) VALUES "
       "('EMP1', '01', '2024', '03', 'A', 9, 0)");
  exec(std::string("UPDATE PAFD SET BODEGAENTREGA = '06'"));
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow(kStockList));
  // The list opens on today's period, which carries the March stock.
  ASSERT_TRUE(user_.type("?LOC:ARTICULO", "A"));
  ASSERT_EQ(user_.rows("?Browse:1").size(), 1U);
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?PAFD:BODEGAENTREGA"), "01");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("BODEGAENTREGA"), "01");
}

// Blank means that no delivering warehouse is named. It opens no list, unlike 07, and it replaces
// the stored 06.
TEST_P(FrmPAFDbdgTest, ABlankWarehouseIsAcceptedUntested) {
  exec(std::string("UPDATE PAFD SET BODEGAENTREGA = '06'"));
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.type("?PAFD:BODEGAENTREGA", ""));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("BODEGAENTREGA"), "");
}

// The item starts without a delivering warehouse, and the blank read at the end shows that OK
// wrote nothing.
TEST_P(FrmPAFDbdgTest, TheViewRequestIsHonouredAndSavesNothing) {
  openForm(ui::Request::View);
  ASSERT_TRUE(user_.waitWindow("View Record"));
  EXPECT_TRUE(user_.readOnly("?PAFD:BODEGAENTREGA"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(stored("BODEGAENTREGA"), "");
}

TEST_P(FrmPAFDbdgTest, ARefusedFormLeavesThePeriodAndAMissingItemClosesIt) {
  GLO::ANO.set("1999");
  GLO::MES.set("12");
  // The item names no delivering warehouse, so its article is looked for in 01. The row left in 06
  // does not help.
  exec(std::string("DELETE FROM ART WHERE BODEGA = '01'"));
  openForm();
  EXPECT_EQ(nextMessage(), "Articulo no encontrado|");
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);

  // The article is still missing, but this time no message is expected: the rights are refused
  // before the article is looked for. The period must be untouched on this way out as well.
  ASSERT_TRUE(nuv40::revokeRights(nuv40::Holder::User, "ana", "*").ok());
  openForm();
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "199912");
}

// Both forms run one after the other in a single script, because the history belongs to the
// thread. Two calls of openForm() would be two scripts.
TEST_P(FrmPAFDbdgTest, TheHistoryKeyRecallsTheWarehouseLastSavedOnTheThread) {
  item({.number = "0002"});
  user_.start([this] {
    qb40::Buffers& b = qb40::buffers();
    qb40::Managers& m = qb40::managers();
    b.PAF.CNSPAF = "P1";
    if (m.PAF.tryFetch("PAFLLAVE0") != Level::Benign) return;
    for (const char* number : {"0001", "0002"}) {
      // The full key is set again in each round, since the buffer holds whatever the form before
      // left in it.
      b.PAFD.CNSPAF = "P1";
      b.PAFD.ITEM_P = number;
      if (m.PAFD.tryFetch("PAFDLLAVE0") != Level::Benign) return;
      ui::threadState().GlobalRequest = ui::Request::Change;
      dispatch::FrmPAFDbdg();
    }
  });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.type("?PAFD:BODEGAENTREGA", "06"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // Both windows have the same title, so the item number proves that the second form is the one in
  // front before the key is pressed.
  EXPECT_EQ(user_.text("?PAFD:ITEM_P"), "0002");
  ASSERT_TRUE(user_.pressKey(ui::kCtrlApostrophe, "?PAFD:BODEGAENTREGA"));
  // Item 0002 has no warehouse of its own. The 06 is the value saved for 0001, recalled by the
  // key.
  EXPECT_EQ(user_.text("?PAFD:BODEGAENTREGA"), "06");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

VELT1_ON_BOTH_ENGINES(FrmPAFDbdgTest);

}  // namespace
}  // namespace velt1::test
