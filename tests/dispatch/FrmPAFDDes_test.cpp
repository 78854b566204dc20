// The quantity-to-deliver form through the scripted user on both engines:
// the period test, the quantity against the balance due and the stock, the
// replenishment warning, the batch of a batch item, the classifier switch
// and what is saved.
#include "dispatch/FrmPAFDDes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/nuv40/security_admin.h"
#include "dispatch/item_form_fixture.h"
#include "interfaces/qb40.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Cantidad A Entregar";

// Adds the form's own arguments to the item fixture: the period is passed in by the caller. The
// messages compared below are text and caption joined by a bar, so a string that ends in a bar had
// no caption.
class FrmPAFDDesTest : public ItemFormTest {
 protected:
  void openForm(ui::Request request = ui::Request::Change, std::string year = "2024", std::string month = "03") {
    // Year and month are captured by value because the script may still need them after this
    // function has returned.
    open(request, [year, month] { dispatch::FrmPAFDDes(year, month); });
  }
  // Types the quantity; the text it shows afterwards.
  std::string typed(const std::string& quantity) {
    // Meant for quantities that raise no message. Where one is expected, the tests type directly
    // and take the message before they read the field.
    user_.type("?PAFD:Q_P_APROB_P", quantity);
    return user_.text("?PAFD:Q_P_APROB_P");
  }
};

// One entry is cut by one test at a time. With 10 - 4 = 6 due and 5 in stock, 7 is cut to 6 and
// stops there. Typing that 6 passes the balance, meets the stock test and is cut to 5. Typing 5
// passes both.
TEST_P(FrmPAFDDesTest, CutsTheQuantityToTheBalanceDueThenToTheStockAndSaves) {
  article({});
  item({.requested = 10, .delivered = 4});
  balance("01", "A", 5);
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?LOC:SALDO"), "6.00");
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Ron Viejo");
  EXPECT_TRUE(user_.disabled("?PAFD:LOTENROINTERNO"));
  // The article has no batches, so the list button is locked together with the batch field.
  EXPECT_TRUE(user_.disabled("?CallLookup"));
  // The form works in the period it was given, and only while it is open.
  EXPECT_EQ(GLO::ANO.get().str(), "2024");

  user_.type("?PAFD:Q_P_APROB_P", "7");
  EXPECT_EQ(nextMessage(), "Mayor cantidad que saldo por entregar|");
  EXPECT_EQ(user_.text("?PAFD:Q_P_APROB_P"), "6.00");
  // The cut value is offered for correction: the focus stays on the quantity and does not move on.
  EXPECT_EQ(user_.focused(), "?PAFD:Q_P_APROB_P");

  user_.type("?PAFD:Q_P_APROB_P", "6");
  EXPECT_EQ(nextMessage(), " Existencia DISPONIBLE EN BODEGA Excede 5| Revise ");
  EXPECT_EQ(user_.text("?PAFD:Q_P_APROB_P"), "5.00");
  // A cut quantity is already acceptable, so OK stays enabled after the message.
  EXPECT_FALSE(user_.disabled("?OK"));

  EXPECT_EQ(typed("5"), "5.00");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("CAST(Q_P_APROB_P AS INTEGER)"), "5");
}

TEST_P(FrmPAFDDesTest, AStockBelowZeroCutsToZeroWhichSavesAndANegativeEntryIsRefused) {
  article({});
  // The item starts with 1 to deliver, so the 0 read at the end proves that the form saved and did
  // not merely leave the row alone.
  item({.requested = 10, .toDeliver = 1});
  balance("01", "A", -3);
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // The sign is tested before the stock: -1 brings the negative message, although the stock of -3
  // is lower still. The field is refused, not cut.
  user_.type("?PAFD:Q_P_APROB_P", "-1");
  EXPECT_EQ(nextMessage(), "La cantidad a entregar no puede ser negativa| Revise ");
  EXPECT_EQ(user_.focused(), "?PAFD:Q_P_APROB_P");

  user_.type("?PAFD:Q_P_APROB_P", "2");
  // The message shows the true stock of -3, while the field is cut to 0, since a cut to -3 would
  // itself be a refused quantity.
  EXPECT_EQ(nextMessage(), " Existencia DISPONIBLE EN BODEGA Excede -3| Revise ");
  EXPECT_EQ(user_.text("?PAFD:Q_P_APROB_P"), "0.00");
  // The completion of OK tests the 0 again and lets it pass.
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("CAST(Q_P_APROB_P AS INTEGER)"), "0");
}

// Leaving the field with the message answered is not enough to get -4 saved. OK tests the quantity
// again, shows the same message and leaves the window open, so the test has to cancel.
TEST_P(FrmPAFDDesTest, ANegativeQuantityIsNeverSaved) {
  article({});
  item({.requested = 10});
  balance("01", "A", 20);
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  user_.type("?PAFD:Q_P_APROB_P", "-4");
  EXPECT_EQ(nextMessage(), "La cantidad a entregar no puede ser negativa| Revise ");
  ASSERT_TRUE(user_.press("?OK"));
  EXPECT_EQ(nextMessage(), "La cantidad a entregar no puede ser negativa| Revise ");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(stored("CAST(Q_P_APROB_P AS INTEGER)"), "0");
}

// The level is compared with what remains after the delivery, 12 - 5 = 7. Type R looks at the
// reorder point and type M at the minimum, and the warning names the level it used.
TEST_P(FrmPAFDDesTest, WarnsWhenTheDeliveryTakesTheStockBelowTheReplenishmentLevel) {
  struct Case {
    const char* name;
    bool warning;
    std::string type;
    double minimum, reorderPoint, maximum;
    std::string message;  // empty: none
  };
  // 7 is below both 10 and 8, so the first two cases warn. In the third, 7 is below the reorder
  // point of 10 too, but a level that equals the maximum of 10 gives no warning. Levels of 0 give
  // none either, and the last case repeats the first with the setting off.
  const std::vector<Case> cases{
      {"reorder point", true, "R", 8, 10, 50, "Articulo A Por Debajo de ROP 10|Aviso de Reposicion"},
      {"minimum", true, "M", 8, 10, 50, "Articulo A Por Debajo de Minimo 8|Aviso de Reposicion"},
      {"level not below the maximum", true, "R", 0, 10, 10, ""},
      {"all levels 0", true, "R", 0, 0, 0, ""},
      {"warning switched off", false, "R", 8, 10, 50, ""},
  };
  // Item and stock can be shared by the cases because each round ends in Cancel and leaves both as
  // they were.
  item({.requested = 10});
  balance("01", "A", 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The article is the part that changes between cases. Its row goes first so that the new one
    // does not stand beside it under the same code.
    exec(std::string("DELETE FROM ART"));
    article({.replenishment = c.type, .minimum = c.minimum, .reorderPoint = c.reorderPoint, .maximum = c.maximum});
    replenishmentWarning(c.warning);
    openForm();
    ASSERT_TRUE(user_.waitWindow(kTitle));
    user_.type("?PAFD:Q_P_APROB_P", "5");
    if (!c.message.empty()) {
      EXPECT_EQ(nextMessage(), c.message);
    }
    // The warning informs and does not cut: the 5 stays, with or without a message.
    EXPECT_EQ(user_.text("?PAFD:Q_P_APROB_P"), "5.00");
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }
}

// The article has 3 in U1, where the item is placed, and 20 in U2. By default the item's own 3
// count and 4 is too much. With the setting at 1 both places count, and 10 fits in 23.
TEST_P(FrmPAFDDesTest, TheStockIsThatOfTheItemsClassifiersUnlessTheSwitchSaysOtherwise) {
  article({});
  item({.requested = 10, .location = "U1"});
  balance("01", "A", 3, "U1");
  balance("01", "A", 20, "U2");
  // This opening must come before the UPDATE further down. An UPDATE changes nothing while the
  // setting has no row, and the second half would then run with the default.
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  user_.type("?PAFD:Q_P_APROB_P", "4");
  EXPECT_EQ(nextMessage(), " Existencia DISPONIBLE EN BODEGA Excede 3| Revise ");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());

  // The first opening registered the setting with its default.
  exec(std::string("UPDATE VSV SET VALOR = '1' WHERE IDVARIABLE = 'MVTR:Ind_Indices'"));
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(typed("10"), "10.00");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

// Two articles with one batch each make it visible whether the list and the test of the typed
// batch keep to the item's own article.
TEST_P(FrmPAFDDesTest, ABatchItemRequiresItsBatchFromTheItemsBatches) {
  article({.batches = 1});
  article({.code = "B", .batches = 1});
  item({.requested = 10});
  exec("INSERT INTO ARTL (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO) VALUES ('EMP1', '01', 'A', 'L-A1'), "
       "('EMP1', '01', 'B', 'L-B1')");
  openForm();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_FALSE(user_.disabled("?PAFD:LOTENROINTERNO"));
  // The field is mandatory as well as enabled, because an article with batches cannot be delivered
  // without naming one.
  EXPECT_TRUE(user_.required("?PAFD:LOTENROINTERNO"));

  // A blank batch opens the list; cancelled, the focus goes back.
  ASSERT_TRUE(user_.type("?PAFD:LOTENROINTERNO", ""));
  ASSERT_TRUE(user_.waitWindow("Lotes del Articulo"));
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.focused(), "?PAFD:LOTENROINTERNO");

  // A batch of another item is not one of this item's.
  ASSERT_TRUE(user_.type("?PAFD:LOTENROINTERNO", "L-B1"));
  ASSERT_TRUE(user_.waitWindow("Lotes del Articulo"));
  const auto rows = user_.rows("?Browse:1");
  // One row, although the table holds two batches: L-B1 belongs to B and is left out. Rows are
  // counted from 1, so row 1 is L-A1.
  ASSERT_EQ(rows.size(), 1U);
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?PAFD:LOTENROINTERNO"), "L-A1");
  // No quantity was typed, so OK completes although this test places no stock.
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("LOTENROINTERNO"), "L-A1");
}

// The user has no rights left, yet the message is the one about the period, which shows that the
// period is tested first. A month of two blanks counts as missing, just like an empty year.
TEST_P(FrmPAFDDesTest, WithoutAPeriodNothingOpensNotEvenTheRightsCheck) {
  article({});
  item({});
  ASSERT_TRUE(nuv40::revokeRights(nuv40::Holder::User, "ana", "*").ok());
  for (const auto& [year, month] : std::vector<std::pair<std::string, std::string>>{{"", "03"}, {"2024", "  "}}) {
    // Set again in each round, with values unlike the arguments, so that a form which wrote its
    // period before refusing would be noticed.
    GLO::ANO.set("1999");
    GLO::MES.set("12");
    openForm(ui::Request::Change, year, month);
    EXPECT_EQ(nextMessage(), "Defina el Periodo de Inventarios|Periodo de Inventarios");
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Cancelled);
    EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "199912");
  }
}

TEST_P(FrmPAFDDesTest, TheItemIsReadInItsDeliveringWarehouseAndThePeriodPutBack) {
  // The other warehouse gives the row its own description, so the text on the form tells from
  // which warehouse the article was read.
  article({.warehouse = "02", .description = "Ron de la 02"});
  item({.delivering = "02"});
  GLO::ANO.set("1999");
  GLO::MES.set("12");
  openForm(ui::Request::Change, "2024", "03");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Ron de la 02");
  // Reading the article in 02 does not change the working warehouse, which stays 01 on the form
  // and after it.
  EXPECT_EQ(user_.text("?GLO:BODEGA"), "01");
  EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "202403");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "199912");
  EXPECT_EQ(GLO::BODEGA.get().str(), "01");

  // Not registered in its delivering warehouse: the form does not open.
  exec(std::string("UPDATE PAFD SET BODEGAENTREGA = '03'"));
  openForm();
  // The refusal comes after the caller's period could have been replaced, so 199912 is checked
  // again on this way out.
  EXPECT_EQ(nextMessage(), "Articulo no encontrado|");
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "199912");
}

TEST_P(FrmPAFDDesTest, ViewSavesNothingAndInsertIsRefused) {
  article({});
  item({.toDeliver = 2});
  openForm(ui::Request::View);
  ASSERT_TRUE(user_.waitWindow("View Record"));
  EXPECT_TRUE(user_.readOnly("?PAFD:Q_P_APROB_P"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // OK on a view request closes the form but reports Cancelled, so a caller does not take it for a
  // saved change.
  EXPECT_EQ(response_, ui::Response::Cancelled);

  openForm(ui::Request::Insert);
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "Este procedimiento no permite agregar registros.");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  // Still the single item placed at the start: the refused insert left no blank row behind.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD"), "1");
}

VELT1_ON_BOTH_ENGINES(FrmPAFDDesTest);

}  // namespace
}  // namespace velt1::test
