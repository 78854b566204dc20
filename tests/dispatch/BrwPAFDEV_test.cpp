// The returns browse through the scripted user on both engines: the count
// lock of the period (two-digit month, the return controls hidden, both
// return actions refused without a write), the default list and the
// searches, and the global return.
#include "dispatch/BrwPAFDEV.h"

#include <gtest/gtest.h>

#include "dispatch/dispatch_globals.h"
#include "dispatch/return_fixture.h"
#include "frame/library.h"
#include "platform/ui/query_visual.h"
#include "support/opener_script.h"

namespace velt1::test {
namespace {

// Drives the browse as a user would: SetUp() fills the tables with SQL, open() starts the window
// through user_, and the tests type, press and then compare lists, messages and tables. The order
// of the helpers matters. period() needs an open window, a message has to be answered before the
// next step, and close() lets the browse return before the same test opens it again. The tests
// share requests R1 and R2, both delivered in May 2025, and add further rows where a filter needs
// something to leave out.
constexpr std::string_view kTitle = "Despacho de Devoluciones";
// The period is part of the text, so expectLockMessage() fits a lock on May 2025 and no other
// month.
constexpr std::string_view kLock =
    "Para el periodo 202505 hay inventario fisico cargado, no es posible procesar Devoluciones";

using Texts = std::vector<std::string>;

class BrwPAFDEVTest : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    // A fatal failure or a skip in the base SetUp() returns from that function alone, so it has to
    // be asked for here before any row is inserted.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, DESCRIPCION) VALUES ('EMP1', '01', '2025', '05', 'Mayo'), "
         "('EMP1', '01', '2025', '04', 'Abril')");
    article("A");
    article("B");
    // The 8 delivered on the request is the sum of its items below, 5 of A and 3 of B. B was asked
    // for 4, so a return that copied the requested quantity would show 4 instead of 3.
    delivered("R1", "00000123", "ABX1", 8, "2025", "05");
    item("R1", {.itemP = "   1", .article = "A", .solicita = 5, .aprobT = 5});
    item("R1", {.itemP = "   2", .article = "B", .solicita = 4, .aprobT = 3});
    // R2 counts as delivered in its header (2), but its item is given no delivered quantity. It is
    // therefore listed, yet has nothing to return.
    delivered("R2", "00000124", "ZZ9", 2, "2025", "05");
    item("R2", {.itemP = "   1", .article = "A", .solicita = 2});
    standInPoster();
  }

  // The values go into the SQL text as they are, so a caller must double a quote: "AB''Q" is
  // stored as AB'Q.
  void delivered(const std::string& cnspaf, const std::string& pedido, const std::string& navegacion,
                 double aprobada, const std::string& year, const std::string& month,
                 const std::string& bodega = "01") {
    request(cnspaf, aprobada, aprobada, "2");
    exec(fmt::format("UPDATE PAF SET PEDIDO = '{}', IDNAVEGACION = '{}', ANO = '{}', MES = '{}', BODEGA = '{}' "
                     "WHERE CNSPAF = '{}'",
                     pedido, navegacion, year, month, bodega, cnspaf));
  }

  void open() {
    user_.start([] { dispatch::BrwPAFDEV(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Types the period as a person does, month first, and refreshes the list.
  void period(const std::string& year, const std::string& month) {
    ASSERT_TRUE(user_.type("?LOC:MES_CAI", month));
    ASSERT_TRUE(user_.type("?LOC:ANO_CAI", year));
  }
  void expectLockMessage() {
    const auto shown = user_.waitMessage();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->text, kLock);
    EXPECT_EQ(shown->caption, "Revise");
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
  }
  void expectReturnControlsHidden(bool hidden) {
    for (const char* control : {"?Button9", "?Change:3", "?Button6"}) {
      EXPECT_EQ(user_.hidden(control), hidden) << control;
    }
  }
  // Column 2 of the list holds the request number, the PEDIDO given to delivered().
  Texts requests() {
    Texts out;
    for (const auto& row : user_.rows("?LIST")) out.push_back(row.at(2));
    return out;
  }
  void close() {
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
  // Adds up the quantities marked for return on R1's items, so a refused action can be seen to
  // have left them alone.
  std::string toReturn() { return number("SELECT SUM(Q_P_APROB_D) FROM PAFD WHERE CNSPAF = 'R1'"); }
};

TEST_P(BrwPAFDEVTest, ALoadedCountLocksThePeriodAndBothReturnActions) {
  count("202505");
  open();
  expectReturnControlsHidden(false);
  period("2025", "5");
  expectLockMessage();
  EXPECT_EQ(user_.value("?LOC:MES_CAI"), "05") << "the month is written with two digits";
  expectReturnControlsHidden(true);

  period("2025", "04");
  expectReturnControlsHidden(false);
  // Typing the month alone brings no message, and ?Button9 can still be pressed although May is
  // locked. The lock message expected below therefore comes from the check made by the action
  // itself, which then hides the controls.
  ASSERT_TRUE(user_.type("?LOC:MES_CAI", "5"));
  ASSERT_TRUE(user_.press("?Button8"));
  ASSERT_TRUE(user_.chooseRow("?LIST", 1));
  ASSERT_TRUE(user_.press("?Button9"));
  expectLockMessage();
  expectReturnControlsHidden(true);
  close();
  EXPECT_EQ(toReturn(), "0") << "nothing written";
  EXPECT_TRUE(groups_.empty());
}

TEST_P(BrwPAFDEVTest, CountRowsLoadedAfterTheChoiceStopEitherAction) {
  for (const char* action : {"?Button9", "?Button6"}) {
    SCOPED_TRACE(action);
    // Each round needs an unlocked period to start with, so the count loaded by the round before
    // is removed first.
    exec("DELETE FROM MVF");
    exec("UPDATE PAFD SET Q_P_APROB_D = 0");
    // A mark of 1 on one item tells an untouched request from a changed one: the global return
    // would have made the sum 5 + 3 = 8.
    exec("UPDATE PAFD SET Q_P_APROB_D = 1 WHERE CNSPAF = 'R1' AND ITEM_P = '   1'");
    open();
    period("2025", "05");
    ASSERT_TRUE(user_.press("?Button8"));
    ASSERT_TRUE(user_.chooseRow("?LIST", 1));
    // The count arrives once the period has been accepted and the row chosen, so the check made on
    // entering the period cannot have seen it.
    count("202505");
    ASSERT_TRUE(user_.press(action));
    expectLockMessage();
    close();  // a second message would stand in the way
    EXPECT_EQ(toReturn(), "1");
    EXPECT_TRUE(groups_.empty());
  }
}

TEST_P(BrwPAFDEVTest, TheListFollowsThePeriodAndTheSearches) {
  // Each added request misses the default list for one reason: R3 is of warehouse 02, R4 is of
  // April, and R5 has a delivered quantity of 0.
  delivered("R3", "00000125", "ABQ", 1, "2025", "05", "02");
  delivered("R4", "00000126", "AB''Q", 1, "2025", "04");
  delivered("R5", "00000127", "NONE", 0, "2025", "05");
  exec("UPDATE PAF SET F_PEDIDO = " + dateLiteral(2025, 5, 17) + " WHERE CNSPAF = 'R2'");
  open();
  EXPECT_TRUE(requests().empty()) << "no period, no request";
  period("2025", "05");
  ASSERT_TRUE(user_.press("?Button8"));
  EXPECT_EQ(requests(), (Texts{"00000123", "00000124"}));

  struct Case {
    const char* name;
    std::string control, typed, pedido;
    Texts listed;
  };
  // The number is filled with zeros to eight digits, "123" becoming 00000123. AB' would match R4's
  // number, but R4 is of April, so the list stays empty and the typed quote must not break the
  // query.
  const std::vector<Case> cases{
      {"request number", "?LOC:PEDIDO", "123", "00000123", {"00000123"}},
      {"navigation number", "?loc:navegacion", "AB", "00000000", {"00000123"}},
      {"a quote", "?loc:navegacion", "AB'", "00000000", {}},
      {"date", "?LOC:F_PEDIDO", "17/05/2025", "00000000", {"00000124"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the number left by the case before; the emptied field reads 00000000, which the other
    // cases expect.
    ASSERT_TRUE(user_.type("?LOC:PEDIDO", ""));
    ASSERT_TRUE(user_.type(c.control, c.typed));
    EXPECT_EQ(user_.value("?LOC:PEDIDO"), c.pedido);
    EXPECT_EQ(requests(), c.listed);
  }
  close();

  exec("UPDATE VSS SET OTRASBODEGAS = '1'");
  open();
  period("2025", "05");
  ASSERT_TRUE(user_.press("?Button8"));
  EXPECT_EQ(requests(), (Texts{"00000123", "00000124"})) << "the default list keeps the own warehouse";
  ASSERT_TRUE(user_.type("?loc:navegacion", "AB"));
  // R4 also begins with AB but stays out: the wider search still keeps to the period.
  EXPECT_EQ(requests(), (Texts{"00000123", "00000125"})) << "a search spans every warehouse";
  close();
}

TEST_P(BrwPAFDEVTest, TheGlobalReturnCopiesTheDeliveredQuantities) {
  open();
  period("2025", "05");
  ASSERT_TRUE(user_.press("?Button8"));
  ASSERT_TRUE(user_.chooseRow("?LIST", 1));
  ASSERT_TRUE(user_.press("?Button9"));
  ASSERT_TRUE(user_.waitWindow("Confirmar Devolución"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // Closing the confirmation keeps the copied quantities, 5 and 3, in the table.
  EXPECT_EQ(rows("SELECT Q_P_APROB_D FROM PAFD WHERE CNSPAF = 'R1' ORDER BY ITEM_P"), (std::vector<Texts>{{"5"}, {"3"}}));
  EXPECT_EQ(dispatch::ReturnMode.load(), 1);

  ASSERT_TRUE(user_.chooseRow("?LIST", 2));
  ASSERT_TRUE(user_.press("?Button9"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->text, "No hay Devoluciones para procesar");
  EXPECT_EQ(shown->caption, "Atencion");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  close();
  EXPECT_TRUE(groups_.empty());
}

TEST_P(BrwPAFDEVTest, ASavedQueryIsOfferedAgainAfterReopening) {
  OpenerScript settings;  // the library's settings file, in a folder of the test
  // The browse keeps its queries in the library's own settings, which every
  // test of this program shares: start from none saved.
  ASSERT_EQ(frame::GlobalINIMgr()->RemoveSection("Velt1:BrwPAFDEV"), Level::Benign);
  open();
  period("2025", "05");
  ASSERT_TRUE(user_.press("?Button8"));
  ASSERT_TRUE(user_.press("?Query"));
  ASSERT_TRUE(user_.waitWindow(ui::kQueryTitle));
  ASSERT_TRUE(user_.type("?QBE:CAMPO", "Nro de Navegacion"));
  ASSERT_TRUE(user_.type("?QBE:OPERADOR", "Comienza con"));
  ASSERT_TRUE(user_.type("?QBE:VALOR", "AB"));
  ASSERT_TRUE(user_.press("?QBE:Agregar"));
  ASSERT_TRUE(user_.type("?QBE:NOMBRE", "Por AB"));
  ASSERT_TRUE(user_.press("?QBE:Guardar"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // ABX1 begins with AB and ZZ9 does not, so R1 alone is left.
  EXPECT_EQ(requests(), (Texts{"00000123"}));
  close();

  open();
  // The query window is opened without a period, since the saved name does not depend on one.
  ASSERT_TRUE(user_.press("?Query"));
  ASSERT_TRUE(user_.waitWindow(ui::kQueryTitle));
  EXPECT_EQ(user_.rows("?QBE:Consultas"), (std::vector<Texts>{{"Por AB"}}));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  close();
}

VELT1_ON_BOTH_ENGINES(BrwPAFDEVTest);

}  // namespace
}  // namespace velt1::test
