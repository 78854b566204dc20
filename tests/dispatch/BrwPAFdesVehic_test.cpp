// The vehicle dispatch browse through the scripted user on both engines:
// the requests waiting for dispatch (of the warehouse, or of all of them),
// the items still to deliver with their stock, pending colours and
// "Total Entregado", the search by request number, the transaction check
// that keeps "Confirma lo Entregado" off until an exit transaction is
// picked, and the hand-over to the posting window.
#include "dispatch/BrwPAFdesVehic.h"

#include <gtest/gtest.h>

#include "dispatch/vehicle_fixture.h"
#include "platform/ui/list_page.h"

namespace velt1::test {
namespace {

// Checks the vehicle dispatch window against rows prepared for each test. parameters() must run
// before open(), because open() expects the window at once, whereas a missing transaction puts a
// message in front of it. The test of that message therefore starts the browse itself. Further on,
// the tests choose a request, look at its items and follow ?Button6, which is enabled or disabled
// by the chosen request and the transaction, into the posting window.
constexpr std::string_view kTitle = "Despacho de Solicitudes por Vehiculo";
// Counted from 0, as column() indexes the cells of a row.
constexpr int kRequestNumber = 2;  // "Solicitud No."

class BrwPAFdesVehicTest : public VehicleDispatchTest {
 protected:
  void SetUp() override {
    VehicleDispatchTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    article("A");
    // This balance is the 40.00 that the item list shows as the stock of article A.
    balance("A", "202402", 0, 40);
  }
  // Empties VSS first, so the row inserted here is the one parameter row the browse can find. The
  // own warehouse is 01, and others set to "1" adds the remaining warehouses.
  void parameters(const std::string& transaction, const std::string& others = "0") {
    exec("DELETE FROM VSS");
    exec("INSERT INTO VSS (BODEGA, TRANSDESPACHO, OTRASBODEGAS) VALUES ('01', '" + transaction + "', '" + others +
         "')");
  }
  void open() {
    user_.start([] { dispatch::BrwPAFdesVehic(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  std::vector<std::string> column(std::string_view list, int index) {
    std::vector<std::string> out;
    for (const auto& row : user_.rows(list)) out.push_back(row.at(static_cast<std::size_t>(index)));
    return out;
  }
};

TEST_P(BrwPAFdesVehicTest, OnlyRequestsWaitingForDispatchAreListed) {
  // States 1 and 4 are listed, while T, 2, 3, 5 and 9 are left out. R8 has a listed state but is
  // moved to warehouse 02 below, so it appears when others is "1" and not when it is "0".
  const std::vector<std::pair<std::string, std::string>> states{
      {"R1", "1"}, {"R2", "4"}, {"R3", "T"}, {"R4", "2"}, {"R5", "3"}, {"R6", "5"}, {"R7", "9"}, {"R8", "1"}};
  for (const auto& [cnspaf, state] : states) request(cnspaf, 1, 0, state);
  exec("UPDATE PAF SET BODEGA = '02' WHERE CNSPAF = 'R8'");
  struct Case {
    std::string others;
    std::vector<std::string> listed;
  };
  for (const Case& c : std::vector<Case>{{"0", {"P-R1", "P-R2"}}, {"1", {"P-R1", "P-R2", "P-R8"}}}) {
    SCOPED_TRACE(c.others);
    parameters("02", c.others);
    open();
    EXPECT_EQ(column("?List", kRequestNumber), c.listed);
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(BrwPAFdesVehicTest, TheItemsShowTheirStockPendingColoursAndTheTotalToDeliver) {
  parameters("02");
  request("R1", 18);
  item("R1", {.itemP = "   1", .article = "A", .solicita = 10, .aprobP = 4});
  item("R1", {.itemP = "   2", .article = "A", .solicita = 5, .aprobP = 2, .estado = "2"});
  // Delivered in full, 3 of 3, so this item is not listed and its 1 to deliver must stay out of
  // the total.
  item("R1", {.itemP = "   3", .article = "A", .solicita = 3, .aprobP = 1, .aprobT = 3});
  open();
  const auto rows = user_.rows("?Browse:1");
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0][2], "A");
  EXPECT_EQ(trim(rows[0][3]), "40.00");
  // Matches 10 requested less the 4 set to deliver on the first item.
  EXPECT_EQ(trim(rows[0][6]), "6.00");
  // The total is 4 + 2 over the two listed items; the third item would have made it 7.
  EXPECT_EQ(user_.text("?LOC:Q_T_APROB_P"), "6.00");
  EXPECT_EQ(user_.colours("?Browse:1", 1, 3).background, ui::kNoColour);
  // Rows are counted from 1 in colours() and chooseRow(), but from 0 in the vector returned by
  // rows(). Row 2 here is rows[1], the item in state 2.
  const ui::CellColours pending = user_.colours("?Browse:1", 2, 3);
  EXPECT_EQ(pending.background, ui::rgb(255, 255, 0));
  EXPECT_EQ(pending.selectedBackground, ui::rgb(255, 0, 0));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  // A pending item blocks its own quantity form but not the confirmation of the request.
  EXPECT_FALSE(user_.disabled("?Button6"));
  // A pending item's quantity form does not open.
  ASSERT_TRUE(user_.press("?Change:3"));
  // The title still being that of the browse shows that no form came up over it.
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Change:3"));
  ASSERT_TRUE(user_.waitWindow("Cantidad A Entregar"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(BrwPAFdesVehicTest, TheSearchByRequestNumberReplacesTheFilter) {
  parameters("02");
  for (const char* cnspaf : {"R1", "R2", "S1"}) request(cnspaf, 1);
  open();
  // A leading part of the number is enough: P-R finds P-R1 and P-R2 and leaves P-S1 out. ?Button10
  // then brings the full list back.
  ASSERT_TRUE(user_.type("?loc:pedido", "P-R"));
  ASSERT_TRUE(user_.press("?Button11"));
  EXPECT_EQ(column("?List", kRequestNumber), (std::vector<std::string>{"P-R1", "P-R2"}));
  ASSERT_TRUE(user_.press("?Button10"));
  EXPECT_EQ(column("?List", kRequestNumber), (std::vector<std::string>{"P-R1", "P-R2", "P-S1"}));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(BrwPAFdesVehicTest, AMissingTransactionKeepsTheConfirmationOffUntilAnExitIsPicked) {
  request("R1", 4);
  item("R1", {.itemP = "   1", .article = "A", .solicita = 4, .aprobP = 4});
  // No parameters() call comes before this, and the message appears ahead of the window, so open()
  // would wait for the wrong thing.
  user_.start([] { dispatch::BrwPAFdesVehic(); });
  auto shown = user_.waitMessage();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->text, "Defina Transacciones de Solicitudes de Salida");
  EXPECT_EQ(shown->caption, " Verifique en Parametros ");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // The request has 4 to deliver, so the missing transaction is what keeps the button off.
  EXPECT_TRUE(user_.disabled("?Button6"));
  EXPECT_FALSE(user_.hidden("?CallLookup"));
  struct Pick {
    int row;
    bool refused;
  };
  // The refused pick comes first, to show that a wrong transaction leaves the button off and that
  // a later valid one still turns it on.
  for (const Pick& pick : std::vector<Pick>{{1, true}, {2, false}}) {
    SCOPED_TRACE(pick.row);
    ASSERT_TRUE(user_.press("?CallLookup"));
    ASSERT_TRUE(user_.waitWindow("Tipos de Transaccion"));
    ASSERT_TRUE(user_.chooseRow("?Browse:1", pick.row));
    ASSERT_TRUE(user_.press("?Select"));
    ASSERT_TRUE(user_.waitClosed());
    if (pick.refused) {
      // The lookup has closed by now; the refusal is a message of its own and must be answered
      // before the button is looked at.
      shown = user_.waitMessage();
      ASSERT_TRUE(shown.has_value());
      EXPECT_EQ(shown->text, "Transaccion debe ser tipo Salida");
      ASSERT_TRUE(user_.answer(ui::kButtonOk));
    }
    EXPECT_EQ(user_.disabled("?Button6"), pick.refused);
  }
  EXPECT_EQ(user_.text("?Glo:Trans_f"), "02");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(BrwPAFdesVehicTest, ConfirmingHandsTheRequestToThePostingAndCloses) {
  parameters("02");
  request("R1", 4);
  item("R1", {.itemP = "   1", .article = "A", .solicita = 4, .aprobP = 4});
  request("R2", 4);
  // No quantity to deliver is given, so choosing R2 must turn the button off.
  item("R2", {.itemP = "   1", .article = "A", .solicita = 4});
  open();
  // Going to R2 and back to R1 shows that the button follows the chosen row, not the state it had
  // on opening.
  ASSERT_TRUE(user_.chooseRow("?List", 2));
  EXPECT_TRUE(user_.disabled("?Button6"));
  ASSERT_TRUE(user_.chooseRow("?List", 1));
  ASSERT_FALSE(user_.disabled("?Button6"));
  ASSERT_TRUE(user_.press("?Button6"));
  ASSERT_TRUE(user_.waitWindow("Confirmar Salida"));
  EXPECT_EQ(user_.text("?PAF:PEDIDO"), "P-R1");
  ASSERT_TRUE(user_.press("?Button2"));
  // The script ends without pressing ?Close on the browse, which has to close by itself after the
  // posting.
  ASSERT_TRUE(user_.finish());
  // The 4 set to deliver have become the delivered quantity, and the item has moved to state 5.
  EXPECT_EQ(numbers("SELECT Q_P_APROB_T, ESTADO FROM PAFD WHERE CNSPAF = 'R1'"),
            (std::vector<std::string>{"4", "5"}));
}

VELT1_ON_BOTH_ENGINES(BrwPAFdesVehicTest);

}  // namespace
}  // namespace velt1::test
