// The posting of a request's dispatch and return on both engines: what one
// posting writes, the stock and delivered refusals, the failures that roll
// the whole run back, the busy tables, the header's transaction, third
// party and cost class, and the voucher printed after the commit.
#include "dispatch/FNMOVPAF.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/qb40/globals.h"
#include "frame/velt1_entry.h"
#include "platform/core/date_time.h"
#include "dispatch/posting_fixture.h"
#include "frame/library_globals.h"
#include "requests/request_globals.h"

namespace velt1::test {
namespace {

using dispatch::PostingResult;

// The fixture's item B asks for 5 against a stock of 3, so a dispatch reports this while B keeps
// its quantity. Tests that expect no message set B's Q_P_APROB_P to 0 or lower it to fit the
// stock.
const ExpectedMessage kShortOfB{"Cantidad 5 Mayor que Existencia 3 para el Articulo B", "Atención"};


// Adds nothing to PostingTest but a suite name of its own, under which these tests are
// instantiated for the engines.
class FNMOVPAFTest : public PostingTest {};

// Item A has 4 boxes to deliver at 12 units a box, so its line carries 48 units, and 48 at a cost
// of 2.5 gives the total of 120. Item B is refused for lack of stock, which does not stop A from
// being posted.
TEST_P(FNMOVPAFTest, ADispatchPostsWhatTheStockAllowsInOneHeader) {
  ASSERT_EQ(post(dispatch::kDispatch, {kShortOfB}), PostingResult::Posted);

  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVI"), "1");
  EXPECT_EQ(values("SELECT COMPANIA, BODEGA, ANO, MES, TRANS, IDTERCERO, DOCTO, USUARIO FROM MVI"),
            (std::vector<std::string>{"01", "05", "2025", "03", "SD", "900", "NAV-9", "ana"}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM WHERE TRANS = 'SD'"), "1");
  EXPECT_EQ(values("SELECT BODEGA, ARTICULO, Q_MVMES, COSTO, COSTO_TOTAL, DB_CR, PRIORIDAD, N_FACTURA, "
                     "PCIO_VENTA, UND, UNDCIAL, LOTE, PROGRAMA, CNSPAF FROM MVM WHERE TRANS = 'SD'"),
            (std::vector<std::string>{"05", "A", "48", "2.5", "120", "CR", "20", "00000123", "0", "UND", "CJ",
                                      "SOLSALIDA", "Velt1:WinPAFD", "01#S#05#123"}));
  // The join proves that the line carries the number of the header written in the same run.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM M JOIN MVI H ON H.CNSMVI = M.CNSMVI WHERE M.TRANS = 'SD'"), "1");

  // The item counts in its own unit, so it shows 4 boxes delivered where the movement line shows
  // 48 units.
  EXPECT_EQ(values("SELECT Q_P_APROB_T, Q_P_APROB_P, PRECIO, PER_TRA FROM PAFD WHERE ARTICULO = 'A'"),
            (std::vector<std::string>{"4", "0", "2.5", "202503"}));
  // The item keeps the number of its movement line; a later return finds the cost to put back
  // through it.
  EXPECT_EQ(scalar("SELECT NROINVENT FROM PAFD WHERE ARTICULO = 'A'"),
            scalar("SELECT CNS FROM MVM WHERE TRANS = 'SD'"));
  EXPECT_EQ(values("SELECT Q_P_APROB_T, Q_P_APROB_P, NROINVENT FROM PAFD WHERE ARTICULO = 'B'"),
            (std::vector<std::string>{"0", "5", ""}))
      << "the refused item keeps its quantity to deliver";
  EXPECT_EQ(values("SELECT Q_T_APROBADA, TRAMITE, ANO, MES FROM PAF"),
            (std::vector<std::string>{"4", "1", "2025", "03"}));
  // The balance is the opening quantity plus the month's movement: 60 units less the 48 dispatched
  // leave 12.
  EXPECT_EQ(number("SELECT Q_INICIAL + EXIST FROM SAI WHERE ARTICULO = 'A' AND ANO = '2025' AND MES = '03'"), 12);
  EXPECT_EQ(GLO::BODEGA.get(), "05");
  EXPECT_EQ(GLO::ANO.get(), "2025");
  EXPECT_EQ(GLO::MES.get(), "03");
  EXPECT_TRUE(vouchers_.empty()) << "the warehouse asks for no voucher";
  EXPECT_FALSE(logOpened()) << "nothing was logged";
}

// Quantities are compared after rounding to two decimals. 9 + 0.996 = 9.996 counts as the 10
// requested, so the request moves to state 2. A stock of 3 covers a quantity of 3, but 3 of 10
// leaves the state at 1. A stock of 0.004 counts as zero and is refused, though the message shows
// it unrounded.
TEST_P(FNMOVPAFTest, StockAndDeliveredTotalsAreTakenToTheHundredth) {
  struct Case {
    const char* name;
    double delivered;  // before the posting, on the request
    double toDeliver;
    double stockOfA;
    std::vector<ExpectedMessage> messages;
    const char* state;
    bool posted;
  };
  const std::vector<Case> cases{
      {"reaching the requested total", 9, 0.996, 60, {}, "2", true},
      {"stock equal to the quantity", 0, 3, 3, {}, "1", true},
      {"stock below a hundredth",
       0,
       3,
       0.004,
       {{"Existencia en Bodega es 0.004 para el Articulo A, no Puede Realizar Salida", "Atención"}},
       "1",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so the movements, headers and balances of the case before must
    // go, or its stock would count in this one.
    exec("DELETE FROM MVM");
    exec("DELETE FROM MVI");
    exec("DELETE FROM SAI");
    exec("UPDATE PAF SET Q_T_PEDIDA = 10, Q_T_APROBADA = " + std::to_string(c.delivered) + ", TRAMITE = '1'");
    // The commercial unit is set to the stock unit so that the quantity is not multiplied by 12
    // and can be compared with the stock as it stands.
    exec("UPDATE PAFD SET UNDCIAL = 'UND', Q_P_APROB_T = 0, Q_P_APROB_P = " + std::to_string(c.toDeliver) +
         " WHERE ARTICULO = 'A'");
    exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");
    stock("A", c.stockOfA, 2.5);
    const PostingResult result = post(dispatch::kDispatch, c.messages);
    EXPECT_EQ(result, c.posted ? PostingResult::Posted : PostingResult::NothingPosted);
    EXPECT_EQ(scalar("SELECT TRAMITE FROM PAF"), c.state);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM WHERE TRANS = 'SD'"), c.posted ? "1" : "0");
  }
}

TEST_P(FNMOVPAFTest, EachItemFindsItsOwnArticleAndStockPastSkippedItems) {
  // C has nothing to deliver; E is delivered from another warehouse's
  // article, its stock still the request's warehouse's.
  item("0003", "C", 2, 0, "UND");
  item("0004", "E", 2, 2, "UND", "BODEGAENTREGA = '06'");
  exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES ('01', '06', 'E', 'Vendas', 'UND')");
  stock("E", 7, 4);
  ASSERT_EQ(post(dispatch::kDispatch, {kShortOfB}), PostingResult::Posted);
  // Two lines match but values() gives the first row only, so the descending order brings E before
  // A. Its cost of 4 is that of its own stock, not the 2.5 of A.
  EXPECT_EQ(values("SELECT ARTICULO, Q_MVMES, COSTO FROM MVM WHERE TRANS = 'SD' ORDER BY ARTICULO DESC"),
            (std::vector<std::string>{"E", "2", "4"}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM WHERE TRANS = 'SD'"), "2");
  EXPECT_EQ(values("SELECT Q_P_APROB_T, Q_P_APROB_P FROM PAFD WHERE ARTICULO = 'E'"),
            (std::vector<std::string>{"2", "0"}));

  // An article missing after posted ones fails the run, as it always did.
  exec("UPDATE PAFD SET Q_P_APROB_P = 1 WHERE ARTICULO = 'E'");
  // E has one more to deliver and stands before D, which has no article row. The equal snapshots
  // then show that a run failing on a later item leaves nothing of the earlier ones.
  item("0005", "D", 1, 1, "UND");
  const std::string before = snapshot();
  EXPECT_EQ(post(dispatch::kDispatch, {kShortOfB}), PostingResult::RolledBack);
  EXPECT_EQ(snapshot(), before);
  const std::vector<std::string> log = logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "ARTICULO NO ENCONTRADO  D"), log.end());
}

// Three costs are in play: the dispatch line says 3 while the item's price and the stock say 2.5.
// The return must take the 3 of the line named in NROINVENT. One box goes back, which is 12 units
// on the debit side.
TEST_P(FNMOVPAFTest, AReturnPutsBackAtTheCostOfItsDispatchLine) {
  exec("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, COSTO, COSTO_TOTAL, DB_CR) "
       "VALUES ('01', '05', '2025', '03', 7, 'SD', 'A', 48, 3, 144, 'CR')");
  // The database assigns CNS, so the test reads it back to link the item to this line.
  const std::string dispatchLine = scalar("SELECT CNS FROM MVM WHERE TRANS = 'SD'");
  exec("UPDATE PAF SET Q_T_APROBADA = 4");
  exec("UPDATE PAFD SET Q_P_APROB_T = 4, Q_P_APROB_P = 0, Q_P_APROB_D = 1, PRECIO = 2.5, NROINVENT = '" +
       dispatchLine + "' WHERE ARTICULO = 'A'");
  exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");

  ASSERT_EQ(post(dispatch::kReturn), PostingResult::Posted);
  EXPECT_EQ(values("SELECT H.TRANS, M.ARTICULO, M.Q_MVMES, M.COSTO, M.DB_CR, M.LOTE, M.PROGRAMA FROM MVM M "
                     "JOIN MVI H ON H.CNSMVI = M.CNSMVI WHERE M.TRANS = 'SR'"),
            (std::vector<std::string>{"SR", "A", "12", "3", "DB", "SOLDEVOLUCION", "Velt1:WinConPAFDEV"}));
  // Delivered drops from 4 to 3 and the quantity to return is cleared, while NROINVENT still names
  // the dispatch line and not the new return line, so a further return finds the same cost.
  EXPECT_EQ(values("SELECT Q_P_APROB_T, Q_P_APROB_D, NROINVENT FROM PAFD WHERE ARTICULO = 'A'"),
            (std::vector<std::string>{"3", "0", dispatchLine}));
  EXPECT_EQ(values("SELECT Q_T_APROBADA, TRAMITE FROM PAF"), (std::vector<std::string>{"3", "1"}));
}

// The limit is checked in the item's own unit, 5 boxes against 4 delivered. The refusal is a
// message to the user and not a failure: the result is NothingPosted, and no log is opened.
TEST_P(FNMOVPAFTest, AReturnAboveWhatWasDeliveredIsRefused) {
  exec("UPDATE PAF SET Q_T_APROBADA = 4");
  exec("UPDATE PAFD SET Q_P_APROB_T = 4, Q_P_APROB_P = 0, Q_P_APROB_D = 5 WHERE ARTICULO = 'A'");
  exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");
  const std::string before = snapshot();
  EXPECT_EQ(post(dispatch::kReturn,
                 {{"Cantidad a devolver 5 Mayor que lo entregado 4 para el Articulo A", "Atención"}}),
            PostingResult::NothingPosted);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(logOpened());
}

TEST_P(FNMOVPAFTest, AMissingTransactionTypeRollsBackAndShowsTheLog) {
  exec("DELETE FROM TRA WHERE TRANS = 'SD'");
  const std::string before = snapshot();
  // The shortage of B is still reported in a run that ends rolled back, so the message has to be
  // expected here too.
  EXPECT_EQ(post(dispatch::kDispatch, {kShortOfB}), PostingResult::RolledBack);
  EXPECT_EQ(snapshot(), before);
  const std::vector<std::string> log = logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "ERROR TRANSACCIÓN SD NO DEFINIDA"), log.end());
  EXPECT_TRUE(logOpened());
}

TEST_P(FNMOVPAFTest, BusyTablesOrABusyRequestShowOnlyTheBusyMessage) {
  // A first run stores the posting's settings, as any earlier posting has.
  exec("UPDATE PAFD SET Q_P_APROB_P = 0");
  ASSERT_EQ(post(dispatch::kDispatch), PostingResult::NothingPosted);
  exec("UPDATE PAFD SET Q_P_APROB_P = 4 WHERE ARTICULO = 'A'");
  const std::string request = "01#S#05#123";
  // The first pass holds the MVI table and the second the request's own row; the user must see the
  // same message and the same result in both.
  for (const bool wholeTable : {true, false}) {
    SCOPED_TRACE(wholeTable ? "the headers held" : "the request being posted elsewhere");
    const std::vector<std::string> locked{"MVI"};
    // The test's own connection opens the transaction and keeps it until the rollback below, so
    // the posting meets the locks while it runs.
    ASSERT_TRUE(conn_->begin(locked, std::chrono::seconds(1)).ok());
    if (wholeTable) {
      ASSERT_TRUE(conn_->lockTables(locked).ok());
    } else {
      // SQLite has no FOR UPDATE clause, so the row lock is asked for on PostgreSQL only.
      auto held = conn_->query("SELECT CNSPAF FROM PAF WHERE CNSPAF = '" + request + "'" +
                               (engine() == Engine::Postgres ? " FOR UPDATE" : ""));
      // The result is read to its end before error() is checked, since a query can still fail
      // while its rows are fetched.
      while (held->next()) {
      }
      ASSERT_TRUE(held->error().ok());
    }
    EXPECT_EQ(post(dispatch::kDispatch, {{"El proceso esta siendo usado, espere un momento y vuelva a generar",
                                          "No puede realizar el proceso", ui::Icon::Information}}),
              PostingResult::Busy);
    // The locks go before the checks and before the next pass, which begins a transaction of its
    // own on this connection.
    ASSERT_TRUE(conn_->rollback().ok());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM WHERE TRANS = 'SD'"), "0");
    EXPECT_EQ(number("SELECT Q_P_APROB_P FROM PAFD WHERE ARTICULO = 'A'"), 4);
    EXPECT_FALSE(logOpened());
  }
}

TEST_P(FNMOVPAFTest, ARefusedRequestWriteRollsEverythingBackWithoutAVoucher) {
  // The voucher is switched on so that the empty list further down is due to the rollback and not
  // to the setting.
  exec("UPDATE VSS SET IMPRIMIRCOMPROBANTE = '1'");
  // Makes the database refuse updates of PAF, so the failure comes at the request's own row
  // although its items could be posted.
  refuseWrites("NO_PAF", "UPDATE", "PAF", {}, "solicitud cerrada");
  const std::string before = snapshot();
  EXPECT_EQ(post(dispatch::kDispatch, {kShortOfB}), PostingResult::RolledBack);
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(vouchers_.empty());
  const std::vector<std::string> log = logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "ERROR AL ACTUALIZAR SOLICITUD (PAF)"), log.end());
  EXPECT_TRUE(logOpened());
}

TEST_P(FNMOVPAFTest, TheHeaderFollowsTheRequestKindThirdPartyModeAndCostClass) {
  exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR) VALUES ('01', '64', 'Interna', "
       "'02', '30', 'CR')");
  exec("UPDATE PRO SET NIT = '800-1'");
  exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");
  struct Case {
    const char* name;
    const char* kind;
    const char* thirdPartyMode;
    const char* costClass;
    std::vector<std::string> header;  // TRANS, IDTERCERO
    std::vector<std::string> line;    // COSTO, COSTO_TOTAL, and the item's PRECIO
  };
  const std::vector<Case> cases{
      {"internal", "I", "", "", {"64", "900"}, {"2.5", "120", "2.5"}},
      {"lower-case i is not internal", "i", "", "", {"SD", "900"}, {"2.5", "120", "2.5"}},
      {"third party by tax id", "", "n", "", {"SD", "800-1"}, {"2.5", "120", "2.5"}},
      {"no cost", "", "", "FA", {"SD", "900"}, {"0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The EN movements and the balances of other months stay, so A still has its opening stock,
    // while what the previous case posted is removed.
    exec("DELETE FROM MVM WHERE TRANS <> 'EN'");
    exec("DELETE FROM MVI");
    exec("DELETE FROM SAI WHERE MES = '03'");
    exec("DELETE FROM VSV WHERE IDVARIABLE = 'mvt:tipoIdtercero'");
    variable("mvt:tipoIdtercero", c.thirdPartyMode);
    // Set on all transaction types, so the class holds whichever of 64 or SD the case selects.
    exec(std::string("UPDATE TRA SET AFEC_COSTO = '") + c.costClass + "'");
    exec(std::string("UPDATE PAF SET TIPO = '") + c.kind + "', Q_T_APROBADA = 0");
    exec("UPDATE PAFD SET Q_P_APROB_T = 0, Q_P_APROB_P = 4, PRECIO = 0 WHERE ARTICULO = 'A'");
    ASSERT_EQ(post(dispatch::kDispatch), PostingResult::Posted);
    EXPECT_EQ(values("SELECT TRANS, IDTERCERO FROM MVI"), c.header);
    // The two tables are listed without a join condition; this gives one row because one movement
    // other than EN and one item of A exist.
    EXPECT_EQ(values("SELECT M.COSTO, M.COSTO_TOTAL, D.PRECIO FROM MVM M, PAFD D WHERE M.TRANS <> 'EN' AND "
                       "D.ARTICULO = 'A'"),
              c.line);
  }
}

// The voucher's rows carry stock units, 10 boxes asked as 120 and 4 boxes delivered as 48. They
// hold the item as it was before the posting, so the delivered total is still 0, even though the
// printing comes after the commit.
TEST_P(FNMOVPAFTest, TheVoucherPrintsAfterTheCommitFromThePostedRows) {
  exec("UPDATE VSS SET IMPRIMIRCOMPROBANTE = '1'");
  ASSERT_EQ(post(dispatch::kDispatch, {kShortOfB}), PostingResult::Posted);
  ASSERT_EQ(vouchers_.size(), 1U);
  const VoucherSeen& seen = vouchers_.front();
  EXPECT_EQ(seen.which, "dispatch");
  EXPECT_EQ(seen.type, 1);
  EXPECT_EQ(seen.depth, 0) << "printed with no transaction open";
  EXPECT_EQ(seen.request, "01#S#05#123");
  ASSERT_EQ(seen.rows.size(), 1U);
  EXPECT_EQ(seen.rows[0].ARTICULO, "A");
  EXPECT_EQ(seen.rows[0].Q_P_SOLICITA, 120);
  EXPECT_EQ(seen.rows[0].Q_P_APROB_P, 48);
  EXPECT_EQ(seen.rows[0].Q_P_APROB_T, 0) << "as the item stood before the posting";
  EXPECT_EQ(seen.rows[0].PRECIO, 2.5);
}

// The first return prints the full voucher, with 1 box shown as 12 units. The second runs with the
// half-page flag set and shows the same box as 1.
TEST_P(FNMOVPAFTest, TheVoucherFollowsThePostingTypeAndTheHalfPageSwitch) {
  exec("UPDATE VSS SET IMPRIMIRCOMPROBANTE = '1'");
  exec("UPDATE PAF SET Q_T_APROBADA = 4");
  exec("UPDATE PAFD SET Q_P_APROB_T = 4, Q_P_APROB_P = 0, Q_P_APROB_D = 1 WHERE ARTICULO = 'A'");
  exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");
  ASSERT_EQ(post(dispatch::kReturn), PostingResult::Posted);
  ASSERT_EQ(vouchers_.size(), 1U);
  EXPECT_EQ(vouchers_[0].which, "return");
  EXPECT_EQ(vouchers_[0].type, 2);
  ASSERT_EQ(vouchers_[0].rows.size(), 1U);
  EXPECT_EQ(vouchers_[0].rows[0].Q_P_APROB_D, 12);

  requests::ReportePAFDFlag = 1;
  // The first return cleared this quantity and left 3 delivered, so the second needs a new one.
  // The voucher then shows 3, the total before this posting takes it to 2.
  exec("UPDATE PAFD SET Q_P_APROB_D = 1 WHERE ARTICULO = 'A'");
  ASSERT_EQ(post(dispatch::kReturn), PostingResult::Posted);
  ASSERT_EQ(vouchers_.size(), 2U);
  EXPECT_EQ(vouchers_[1].which, "half");
  EXPECT_EQ(vouchers_[1].depth, 0);
  EXPECT_EQ(vouchers_[1].request, "01#S#05#123");
  EXPECT_EQ(vouchers_[1].type, 2) << "the return variant";
  ASSERT_EQ(vouchers_[1].rows.size(), 1U) << "only the item the posting moved";
  EXPECT_EQ(vouchers_[1].rows[0].ARTICULO, "A");
  EXPECT_EQ(vouchers_[1].rows[0].Q_P_APROB_D, 1) << "in the request's unit, as it stood before";
  EXPECT_EQ(vouchers_[1].rows[0].Q_P_APROB_T, 3);
}

// B appears twice, once with its quantity set to 0 and once as a new item that asks for 7 with
// none to deliver. Neither is posted, so A alone may be listed.
TEST_P(FNMOVPAFTest, TheHalfPageVoucherOfADispatchListsOnlyThePostedItems) {
  exec("UPDATE VSS SET IMPRIMIRCOMPROBANTE = '1'");
  requests::ReportePAFDFlag = 1;
  exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");
  exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, UNDCIAL) VALUES "
       "('01#S#05#123', '0003', 'B', 7, 0, 0, 'UND')");
  ASSERT_EQ(post(dispatch::kDispatch), PostingResult::Posted);
  ASSERT_EQ(vouchers_.size(), 1U);
  EXPECT_EQ(vouchers_[0].which, "half");
  EXPECT_EQ(vouchers_[0].type, 1);
  ASSERT_EQ(vouchers_[0].rows.size(), 1U);
  EXPECT_EQ(vouchers_[0].rows[0].ARTICULO, "A");
  EXPECT_EQ(vouchers_[0].rows[0].Q_P_APROB_P, 4) << "boxes, not units";
  EXPECT_EQ(vouchers_[0].rows[0].Q_P_SOLICITA, 10);
}

// With this variable set even a run without errors writes the log and opens it. The trace follows
// B too, although it has nothing to deliver.
TEST_P(FNMOVPAFTest, TheTraceWritesTheRunIntoTheLog) {
  variable("Velt1:WinPAFDev", "1");
  exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");
  ASSERT_EQ(post(dispatch::kDispatch), PostingResult::Posted);
  const std::vector<std::string> log = logLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "* DESPACHO NRO NAVEGACION NAV-9");
  EXPECT_NE(std::find(log.begin(), log.end(), "* ARTICULO A CANTIDAD A PROCESAR 48"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "* DESPUES pafd:q_p_aprob_t = 4"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "* DESPUES DE PROCESAR ARTICULO B"), log.end());
  EXPECT_TRUE(logOpened());
}

// The function is found by its exported name and cast to velt1_posting_entry, so the compiler
// cannot check that the two agree. The posted line has to show the year, month, lot and program of
// the group passed in, which proves that its fields are read in the right places.
TEST_P(FNMOVPAFTest, TheHostsEntryPostsFromItsOwnLayout) {
  exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");
  auto entry = reinterpret_cast<velt1_posting_entry>(velt1_find_export("fnmovpaf"));
  ASSERT_NE(entry, nullptr);
  user_.start([entry] {
    // The group carries no request key. The posting takes the request from the PAF buffer, so the
    // key is set and the row fetched before the entry is called.
    qb40::buffers().PAF.CNSPAF = "01#S#05#123";
    qb40::managers().PAF.tryFetch("PAFLLAVE0");
    velt1_request_posting_group group{"2025", "03", 1, makeDate(2025, 3, 10), "SOLSALIDA", "Velt1:WinPAFD"};
    entry(&group);
  });
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(values("SELECT ANO, MES, Q_MVMES, LOTE, PROGRAMA FROM MVM WHERE TRANS = 'SD'"),
            (std::vector<std::string>{"2025", "03", "48", "SOLSALIDA", "Velt1:WinPAFD"}));
}

// On PostgreSQL the lines' balances are recomputed together unless SAI has
// a trigger, when they run one line at a time (as always on SQLite): both
// write the same rows, and a write refused amid them ends the run the same
// way.
class FNMOVPAFBalancesTest : public PostingTest {
 protected:
  // The request as the fixture makes it, A asked for twice (one balance
  // row written by two lines), B within its stock, and an April row of A
  // that the recomputation from March on rewrites.
  void startOver() {
    // Undoes what a pass posts, so that both passes of a test start from the same rows. The
    // February balances stay because they hold the opening stock.
    exec("DELETE FROM MVM WHERE TRANS = 'SD'");
    exec("DELETE FROM MVI");
    exec("DELETE FROM SAI WHERE MES <> '02'");
    exec("DELETE FROM PAFD WHERE ITEM_P = '0003'");
    exec("UPDATE PAF SET Q_T_APROBADA = 0, TRAMITE = '1', ANO = '', MES = ''");
    // A gets 4 boxes again and B gets 2, which its stock of 3 covers, so these postings show no
    // shortage message.
    exec("UPDATE PAFD SET Q_P_APROB_T = 0, PRECIO = 0, NROINVENT = '', PER_TRA = '', Q_P_APROB_P = "
         "CASE WHEN ARTICULO = 'A' THEN 4 ELSE 2 END");
    // The second item of A takes 3 single units. Together with the 48 units of the first it brings
    // the March movement to 51.
    item("0003", "A", 3, 3, "UND");
    exec("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, Q_INICIALR, EXIST_R, COSTO_I, "
         "COSTO) VALUES ('01', '05', '2025', '04', 'A', 60, 0, 60, 0, 2.5, 2.5)");
  }

  // Ordered by the row number, so the comparison covers the order in which the balance rows were
  // created as well as their contents.
  std::vector<std::string> balances() {
    std::vector<std::string> out;
    auto rows = conn_->query("SELECT ARTICULO, ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO, Q_INICIALR, EXIST_R "
                             "FROM SAI ORDER BY CNSSAI");
    while (rows->next()) {
      std::string row = rows->text(0) + " " + rows->text(1) + rows->text(2);
      // The quantities are read as numbers and formatted here, so the text does not depend on how
      // an engine prints a decimal.
      for (int c = 3; c < 9; ++c) row += fmt::format(" {}", rows->real(c));
      out.push_back(row);
    }
    return out;
  }
};

TEST_P(FNMOVPAFBalancesTest, TogetherOrOneLineAtATimeTheSameRowsAreWritten) {
  std::vector<std::vector<std::string>> written;
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "one line at a time" : "together");
    startOver();
    recomputeOneAtATime(alone);
    ASSERT_EQ(post(dispatch::kDispatch), PostingResult::Posted);
    written.push_back(balances());
  }
  EXPECT_EQ(written[0], written[1]);
  // A opens March with 60 and moves -51 (48 + 3), so its April row must now open with 9 instead of
  // 60. B opens with 3 and moves -2. April stands before March because startOver() inserts it and
  // the posting creates the March rows afterwards.
  EXPECT_EQ(written[0], (std::vector<std::string>{"A 202502 0 60 0 2.5 0 60", "B 202502 0 3 0 1 0 3",
                                                  "A 202504 9 0 2.5 2.5 9 0", "A 202503 60 -51 2.5 2.5 60 -51",
                                                  "B 202503 3 -2 1 1 3 -2"}));
}

TEST_P(FNMOVPAFBalancesTest, ARefusedBalanceEndsTheRunAsItDoesOneLineAtATime) {
  std::vector<std::vector<std::string>> logs;
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "one line at a time" : "together");
    startOver();
    recomputeOneAtATime(alone);
    // B's March row cannot be written: B holds a row already.
    exec("CREATE UNIQUE INDEX sai_refuse ON SAI (COMPANIA) WHERE ARTICULO = 'B'");
    const std::string before = snapshot();
    const std::vector<std::string> rows = balances();
    EXPECT_EQ(post(dispatch::kDispatch), PostingResult::RolledBack);
    EXPECT_EQ(snapshot(), before);
    // Compared besides the snapshot so that any balance of A rewritten before B was refused is
    // seen to be back at its old value.
    EXPECT_EQ(balances(), rows);
    logs.push_back(logLines());
    // Dropped inside the loop, since the second pass creates an index of the same name.
    exec("DROP INDEX sai_refuse");
  }
  // The log must not betray which way the balances were computed, so the lines of both passes have
  // to be equal.
  EXPECT_EQ(logs[0], logs[1]);
}

VELT1_ON_BOTH_ENGINES(FNMOVPAFTest);
// The derived fixtures are separate suites, so each needs its own instantiation for its tests to
// run.
VELT1_ON_BOTH_ENGINES(FNMOVPAFBalancesTest);

}  // namespace
}  // namespace velt1::test
