// The dispatch browse through the scripted user on both engines: which
// requests, items and balance rows it lists, the transaction check, the
// period choice and the count lock, the searches, the confirmation and its
// refusals, the totals recomputation and the reconciliation.
#include "dispatch/BrwPAFdes.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "components/nuv40/security_admin.h"
#include "dispatch/FNMOVPAF.h"
#include "dispatch/dispatch_globals.h"
#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "platform/ui/keys.h"
#include "platform/ui/thread_state.h"
#include "components/qb40/log_table.h"
#include "support/opener_script.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// Runs the dispatch window over a small fixed set of four requests and reads the outcome from the
// lists, the messages, the PAF and PAFD tables and the log file. The poster is replaced by a
// counter, so confirming a request shows that posting was reached without any stock being moved.
// Tests call parameters() before open() unless they are about the missing transaction, and
// choosePeriod() where an inventory period matters. The tables are compared after close(), when
// the browse has returned.
constexpr std::string_view kTitle = "Despacho de Solicitudes";

class BrwPAFdesTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Sends the reconciliation log to the test's own folder; the name is global, so TearDown()
    // puts the default back.
    qb40::setRRUFileName(opener_.file("VELT1LOG.TXT"));
    // Counts the calls and reports that nothing was posted. Requests and items stay as they were,
    // so a request that was confirmed is still in the list afterwards.
    dispatch::setPoster([this](dispatch::RequestPostingGroup&) {
      ++posted_;
      return dispatch::PostingResult::NothingPosted;
    });
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO) VALUES ('EMP1', 'SD', 'Salida por despacho', '02'), "
         "('EMP1', '01', 'Entrada', '01')");
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '01', 'Central'), ('EMP1', '02', 'Norte')");
    // The order of these rows is what choosePeriod() relies on: row 1 is March 2024 and row 2 is
    // April.
    exec("INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, DESCRIPCION) VALUES ('EMP1', '01', '2024', '03', 'Marzo'), "
         "('EMP1', '01', '2024', '04', 'Abril')");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES ('EMP1', '01', 'A', 'Ron', 'UND'), "
         "('EMP1', '01', 'B', 'Vino', 'UND'), ('EMP1', '02', 'A', 'Ron', 'UND')");
    // R1 is the open request of warehouse 01. R2 differs by its warehouse, R3 by state T, and R4
    // by being delivered in full, 5 of 5, so each of them tests one condition of the list.
    request("R1", "01", "00000123", "1", 10, 4, 5);
    request("R2", "02", "00000124", "1", 5, 0, 6);
    request("R3", "01", "00000125", "T", 5, 0, 5);
    request("R4", "01", "00000126", "1", 5, 5, 5);
    // The items add up to 13 requested and 7 delivered, while R1's header says 10 and 4. A
    // recomputation of the totals is therefore visible in the header.
    item("R1", "0001", "A", 6, 4, 0);
    item("R1", "0002", "B", 4, 0, 2);
    item("R1", "0003", "A", 3, 3, 0);
    item("R2", "0001", "A", 5, 0, 1);
    exec("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST) VALUES "
         "('EMP1', '01', '2024', '03', 'A', 20, 0), ('EMP1', '02', '2024', '03', 'A', 7, 0)");
  }
  void TearDown() override {
    // The browse has to end before the poster is taken away, because the poster holds this
    // fixture's pointer and counts in posted_.
    user_.finish();
    dispatch::setPoster({});
    qb40::setRRUFileName(qb40::kDefaultRRUFileName);
    SignedOnTest::TearDown();
  }

  void request(const std::string& key, const std::string& warehouse, const std::string& number,
               const std::string& state, double requested, double delivered, int day) {
    exec(fmt::format("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, Q_T_PEDIDA, Q_T_APROBADA, "
                     "F_PEDIDO, IDNAVEGACION) VALUES ('{}', 'EMP1', '{}', '{}', '{}', {}, {}, {}, 'NAV-{}')",
                     key, warehouse, number, state, requested, delivered, dateLiteral(2024, 3, day), number));
  }
  // The last three numbers are requested, already delivered and to deliver now. An item is left to
  // deliver while the second is below the first.
  void item(const std::string& key, const std::string& number, const std::string& article, double requested,
            double delivered, double toDeliver) {
    exec(fmt::format("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, "
                     "UNDCIAL) VALUES ('{}', '{}', '{}', {}, {}, {}, 'UND')",
                     key, number, article, requested, delivered, toDeliver));
  }
  // Leaves a single parameter row, with SD as the dispatch transaction; others set to "1" opens
  // the list to the other warehouses.
  void parameters(const std::string& others) {
    exec(std::string("DELETE FROM VSS"));
    exec("INSERT INTO VSS (BODEGA, TRANSDESPACHO, OTRASBODEGAS) VALUES ('01', 'SD', '" + others + "')");
  }
  void open() {
    user_.start([this] {
      dispatch::BrwPAFdes();
      // Read after the browse has returned, so it tells what the window leaves behind in the
      // global.
      transactionAfter_ = GLO::TRANS_F.str();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // A column of a list's visible rows.
  std::vector<std::string> column(std::string_view list, std::size_t index) {
    std::vector<std::string> out;
    for (const auto& row : user_.rows(list)) out.push_back(trim(row.at(index)));
    return out;
  }
  void choosePeriod(int row) {
    ASSERT_TRUE(user_.press("?CallLookup:2"));
    ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
    ASSERT_TRUE(user_.chooseRow("?Browse:1", row));
    ASSERT_TRUE(user_.press("?Select"));
    ASSERT_TRUE(user_.waitClosed());
  }
  // Joins text and caption so that one comparison covers both. When no message comes it answers a
  // word no message uses, and the comparison fails with a readable difference. It also presses OK,
  // so it does not suit questions that need Yes.
  std::string nextMessage() {
    const auto shown = user_.waitMessage();
    if (!shown) return "(ninguno)";
    user_.answer(ui::kButtonOk);
    return shown->text + "|" + shown->caption;
  }
  void close() {
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }

  OpenerScript opener_;
  std::atomic<int> posted_{0};
  // Starts with a text the browse would not leave, so the empty string expected later proves that
  // the browse returned and cleared the transaction.
  std::string transactionAfter_ = "(abierta)";
};

TEST_P(BrwPAFdesTest, ListsTheWarehousesOpenRequestsAndTheItemsLeftToDeliver) {
  parameters("0");
  open();
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000123"}));
  EXPECT_TRUE(user_.hidden("?Button8"));
  EXPECT_TRUE(user_.hidden("?CallLookup"));
  EXPECT_EQ(user_.text("?Glo:Trans_f"), "SD");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  // Item 0003 is delivered in full, 3 of 3, and is not listed. The total of 2.00 comes from item
  // 0002, as 0001 has nothing set to deliver.
  EXPECT_EQ(column("?Browse:3", 1), (std::vector<std::string>{"0001", "0002"}));
  EXPECT_EQ(user_.text("?LOC:Q_T_APROB_P"), "2.00");
  EXPECT_EQ(column("?Browse:2", 7), (std::vector<std::string>{"01"}));
  close();
  EXPECT_EQ(transactionAfter_, "");

  parameters("1");
  open();
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000123", "00000124"}));
  EXPECT_FALSE(user_.hidden("?Button8"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  // The first item is article A, which has a balance in both warehouses. With others at "1" the
  // second balance row is shown too.
  EXPECT_EQ(column("?Browse:2", 7), (std::vector<std::string>{"01", "02"}));
  close();
}

TEST_P(BrwPAFdesTest, AMissingTransactionIsToldAndAnEntryTypeRefused) {
  // Told before the window opens.
  user_.start([] { dispatch::BrwPAFdes(); });
  EXPECT_EQ(nextMessage(), "Defina Transacciones de Solicitudes de Salida| Verifique en Parametros ");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_FALSE(user_.hidden("?CallLookup"));
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow("Tipos de Transaccion"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));  // "01", an entry
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(nextMessage(), "Transaccion debe ser tipo Salida|Verifique");
  // The refusal does not undo the pick: the field still shows the entry transaction.
  EXPECT_EQ(user_.text("?Glo:Trans_f"), "01");
  close();
}

TEST_P(BrwPAFdesTest, ALoadedCountLocksThePeriodForDispatch) {
  // ?Button8 is hidden anyway when others is "0", so "1" is needed for its hiding here to come
  // from the lock.
  parameters("1");
  exec("INSERT INTO MVF (CNSMVFP, CNSMVF, COMPANIA, BODEGA, ANO, MES) VALUES ('F1', '1', 'EMP1', '01', '2024', "
       "'03')");
  open();
  choosePeriod(1);
  EXPECT_EQ(nextMessage(),
            "Para el periodo 202403 hay inventario fisico cargado, no es posible procesar Solicitudes|Revise");
  for (const char* control : {"?Button12", "?Change:3", "?Button6", "?Button8"}) {
    EXPECT_TRUE(user_.hidden(control)) << control;
  }
  // Choosing an unlocked period must bring the controls back, so the lock is not final for the
  // open window.
  choosePeriod(2);
  EXPECT_EQ(user_.text("?LOC:MES_CIA"), "04");
  for (const char* control : {"?Button12", "?Change:3", "?Button6", "?Button8"}) {
    EXPECT_FALSE(user_.hidden(control)) << control;
  }
  close();
}

TEST_P(BrwPAFdesTest, ALockQueryThatFailsLocksThePeriod) {
  parameters("0");
  open();
  // Dropped after the window is open, so that the failing query is the one made on choosing the
  // period.
  exec(std::string("DROP TABLE MVF"));
  choosePeriod(2);
  const auto stop = user_.waitMessage();
  ASSERT_TRUE(stop);
  EXPECT_NE(stop->text.find("SELECT * FROM MVF"), std::string::npos);
  // Ignore lets the browse carry on after the error. Without an answer about the count, the period
  // is treated as locked.
  ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  // ?Button8 is left out of this list: with others at "0" it is hidden whether the period is
  // locked or not.
  for (const char* control : {"?Button12", "?Change:3", "?Button6"}) {
    EXPECT_TRUE(user_.hidden(control)) << control;
  }
  close();
}

TEST_P(BrwPAFdesTest, ConfirmingNeedsSomethingToDeliverAPeriodAndAFreeWarehouse) {
  parameters("1");
  // The loaded count is of warehouse 02, so April can be chosen without a message, and R1 of
  // warehouse 01 can be confirmed.
  exec("INSERT INTO MVF (CNSMVFP, CNSMVF, COMPANIA, BODEGA, ANO, MES) VALUES ('F1', '1', 'EMP1', '02', '2024', "
       "'04')");
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.chooseRow("?Browse:3", 2));  // item 0002, 2 to deliver
  ASSERT_TRUE(user_.press("?Button6"));
  EXPECT_EQ(nextMessage(), "Debe Definir un Periodo de Inventarios|Periodo de Inventarios");
  choosePeriod(2);
  // The rows are chosen again after the period lookup, so that the confirmation does not depend on
  // where the lists stood.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.chooseRow("?Browse:3", 2));
  ASSERT_TRUE(user_.press("?Button6"));
  ASSERT_TRUE(user_.waitWindow("Confirmar Salida"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(posted_.load(), 1);

  // Request R2 is of warehouse 02, whose count for 2024/04 is loaded.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.chooseRow("?Browse:3", 1));
  ASSERT_TRUE(user_.press("?Button6"));
  EXPECT_EQ(nextMessage(),
            "Para el periodo 202404 hay inventario fisico cargado, no es posible procesar Solicitudes|Revise");
  EXPECT_EQ(posted_.load(), 1);

  // Nothing to deliver in the request.
  exec(std::string("UPDATE PAFD SET Q_P_APROB_P = 0"));
  // R2's count is still loaded, yet the message is about the missing quantities: that check comes
  // before the one for the count.
  ASSERT_TRUE(user_.press("?Button6"));
  EXPECT_EQ(nextMessage(), "No hay Pedidos para procesar|Revise");
  close();
}

TEST_P(BrwPAFdesTest, SearchesByNumberDateAndNavigation) {
  parameters("1");
  open();
  ASSERT_TRUE(user_.type("?loc:pedido", "124"));
  EXPECT_EQ(user_.text("?loc:pedido"), "00000124");
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000124"}));
  // A request awaiting authorisation is not found.
  ASSERT_TRUE(user_.type("?loc:pedido", "125"));
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  // Drops the search and brings back the default list, which the next searches start from.
  ASSERT_TRUE(user_.press("?Button10"));
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000123", "00000124"}));
  ASSERT_TRUE(user_.press("?Tab:3"));
  ASSERT_TRUE(user_.type("?LOC:F_PEDIDO", "06.03.2024"));
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000124"}));
  ASSERT_TRUE(user_.press("?Tab:4"));
  // This beginning fits the navigation numbers of all four requests. R3 and R4 stay out, so the
  // search keeps the conditions of state and pending quantity.
  ASSERT_TRUE(user_.type("?loc:navegacion", "NAV-0000012"));
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000123", "00000124"}));
  close();
}

TEST_P(BrwPAFdesTest, RefreshRecomputesTheTotalsAndADeliveredRequestLeaves) {
  parameters("0");
  // Raises the delivered quantity on the items alone. The header still says 10 and 4, so R1 is
  // listed until ?Button12 adds the items up again.
  exec(std::string("UPDATE PAFD SET Q_P_APROB_T = Q_P_SOLICITA WHERE CNSPAF = 'R1'"));
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Button12"));
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  close();
  // The casts drop the decimals so that both engines give the same text. The header becomes 13
  // requested and 13 delivered, and the state goes from 1 to 2.
  EXPECT_EQ(scalar("SELECT CAST(Q_T_PEDIDA AS INTEGER) || '/' || CAST(Q_T_APROBADA AS INTEGER) || '/' || TRAMITE "
                   "FROM PAF WHERE CNSPAF = 'R1'"),
            "13/13/2");
}

TEST_P(BrwPAFdesTest, ReconcilesARequestInOneStepAndLogsIt) {
  parameters("0");
  // Without item 0003 the items add up to 10 requested and 4 delivered, the same as R1's header.
  exec(std::string("DELETE FROM PAFD WHERE CNSPAF = 'R1' AND ITEM_P = '0003'"));
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.pressKey(ui::kAltF10));
  auto question = user_.waitMessage();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->text + "|" + question->caption, "Desea Conciliar la Solicitud 00000123 ?|Conciliar");
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  // Waits for the total to be redrawn, a sign that the reconciliation is through, before the list
  // is read.
  ASSERT_TRUE(user_.waitText("?LOC:Q_T_APROB_P", "0.00"));
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  close();
  // Reconciling lowers what was requested to what was delivered: item 0001 goes from 6 to 4 and
  // item 0002 from 4 to 0. Both totals are then 4 and the request is closed with state 2.
  EXPECT_EQ(scalar("SELECT CAST(Q_T_PEDIDA AS INTEGER) || '/' || CAST(Q_T_APROBADA AS INTEGER) || '/' || TRAMITE "
                   "FROM PAF WHERE CNSPAF = 'R1'"),
            "4/4/2");
  EXPECT_EQ(scalar("SELECT CAST(SUM(Q_P_SOLICITA) AS INTEGER) FROM PAFD WHERE CNSPAF = 'R1'"), "4");
  EXPECT_EQ(opener_.opened(), (std::vector<std::string>{opener_.file("VELT1LOG.TXT")}));
  const std::vector<std::string> log = linesOf(opener_.file("VELT1LOG.TXT"));
  // Must stop the test when the log is short, since the lines below are read by index up to 15.
  ASSERT_GE(log.size(), 16U);
  EXPECT_EQ(log[0], "ANTES DE CONCILAR");
  EXPECT_EQ(log[1], "SOLICITUD NRO.         00000123");
  EXPECT_EQ(log[3], "FECHA                  05.03.2024");
  // The balances before the change are 6 - 4 = 2.00 for the first item and 4 - 0 = 4.00 for the
  // second. The last line of the log, written after it, shows 0.00.
  EXPECT_EQ(log[11], "SALDO                  2.00");
  EXPECT_EQ(log[15], "SALDO                  4.00");
  EXPECT_NE(std::find(log.begin(), log.end(), std::string(67, '-')), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "DESPUES DE CONCILAR"), log.end());
  EXPECT_EQ(log.back(), "SALDO                  0.00");
}

TEST_P(BrwPAFdesTest, AReconciliationWhoseTotalsFailLeavesTheItemsAsTheyWere) {
  parameters("0");
  // Makes the database refuse updates of PAF, so the items can be changed but the totals that
  // follow cannot be stored.
  refuseWrites("refuse", "UPDATE", "PAF", {}, "rechazado");
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.pressKey(ui::kAltF10));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  const auto failed = user_.waitMessage();
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->text.find("UPDATE PAF SET"), std::string::npos);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  close();
  // 13 is the untouched 6 + 4 + 3. Had the item changes been kept, the sum would be 4 + 0 + 3 = 7,
  // so the failure must undo them as well.
  EXPECT_EQ(scalar("SELECT CAST(SUM(Q_P_SOLICITA) AS INTEGER) FROM PAFD WHERE CNSPAF = 'R1'"), "13");
  EXPECT_EQ(scalar("SELECT TRAMITE FROM PAF WHERE CNSPAF = 'R1'"), "1");
}

TEST_P(BrwPAFdesTest, ReconciliationIsRefusedWithoutRightsOrWhenNothingWasDelivered) {
  parameters("1");
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));  // R2: nothing delivered
  ASSERT_TRUE(user_.pressKey(ui::kAltF10));
  auto question = user_.waitMessage();
  ASSERT_TRUE(question);
  // The question comes first even for a request that cannot be reconciled. The refusal follows the
  // Yes: 5 requested less 0 delivered leaves 5 pending, the whole request.
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  EXPECT_EQ(nextMessage(),
            "No Se Puede Conciliar La Solicitud 00000124, El Total del Saldo Pendiente 5.00 es Igual al el Total "
            "del Valor Solicitado 5.00|Conciliar");
  close();
  EXPECT_EQ(scalar("SELECT CAST(Q_P_SOLICITA AS INTEGER) FROM PAFD WHERE CNSPAF = 'R2'"), "5");

  // Without the right to change: no reconciliation, and the warehouse form
  // only shows.
  ASSERT_TRUE(nuv40::grantRights(nuv40::Holder::User, "ana", "*", {0, 0, 0, 1}).ok());
  open();
  ASSERT_TRUE(user_.pressKey(ui::kAltF10));
  // Here the refusal comes at once, without the question, so the right is checked before anything
  // is asked.
  EXPECT_EQ(nextMessage(), "No tiene derecho a conciliar solicitudes|Conciliar");
  EXPECT_TRUE(user_.hidden("?Change:3"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.chooseRow("?Browse:3", 1));
  ASSERT_TRUE(user_.press("?Button8"));
  // The title shows that the form opened for viewing. ?Button8 itself stays usable, while
  // ?Change:3 is hidden.
  ASSERT_TRUE(user_.waitWindow("View Record"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  close();
}

VELT1_ON_BOTH_ENGINES(BrwPAFdesTest);

}  // namespace
}  // namespace velt1::test
