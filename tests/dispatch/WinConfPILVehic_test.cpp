// The vehicle dispatch confirmation through the scripted user on both
// engines: lots taken lowest first into load rows and one line per lot, the
// balances recomputed from today's period on, whole-unit quantities, item
// refusals that skip only their item, one header per change of warehouse,
// load-row numbers that go on across runs, and a run that is busy, fails
// or meets a second run and leaves nothing half-written.
#include "dispatch/WinConfPILVehic.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "dispatch/WinConfPILVehic_posting.h"
#include "dispatch/vehicle_fixture.h"
#include "platform/db/connection.h"

namespace velt1::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// The stock helpers write receipts and balances, post() runs the confirmation and returns the
// messages shown, and the tests then read the tables back as text. Quantities therefore compare as
// strings such as "5".
class WinConfPILVehicTest : public VehicleDispatchTest {
 protected:
  // Lots L1, L2 and L3 of article "L" holding 5, 10 and 20.
  void threeLots() {
    article("L", 1);
    lot("L", "L1", 5);
    lot("L", "L2", 10);
    lot("L", "L3", 20);
  }
  // Receipts of the seeded lots are in MVM too, so only lines with the dispatch's LOTE are
  // counted.
  std::string dispatchLines() { return count("MVM WHERE LOTE = 'SOLSALIDA'"); }
  // Lets each case of a loop use the same request and article keys again. Tables not listed, such
  // as TRA, keep their rows, because the posting still needs the transaction.
  void startOver() {
    for (const char* table : {"PAF", "PAFD", "PAFM", "MVM", "MVI", "SAI", "ART", "ARTL", "UNC"}) {
      exec(std::string("DELETE FROM ") + table);
    }
  }
};

TEST_P(WinConfPILVehicTest, LotsAreTakenLowestFirstOneLoadRowAndLinePerLot) {
  // The need of 12 takes all 5 of L1 and 7 of the 10 in L2; L3 is not touched.
  threeLots();
  request("R1", 12);
  item("R1", {.itemP = "   1", .article = "L", .solicita = 12, .aprobP = 12, .lot = "L1"});
  // The lot's place is stored as codes. DTS turns ZONA/N and UBIC/4 into the two descriptions that
  // the load row joins in UBICACION.
  exec("INSERT INTO LIV (COMPANIA, BODEGA, LOTENROINTERNO, ZONA_INDICE, ZONA_CODIGO, UBIC_INDICE, UBIC_CODIGO) "
       "VALUES ('EMP1', '01', 'L1', 'ZONA', 'N', 'UBIC', '4')");
  exec("INSERT INTO DTS (INDICE, CODIGO, DESCRIPCION) VALUES ('ZONA', 'N', 'Zona Norte'), ('UBIC', '4', "
       "'Estante 4')");
  EXPECT_TRUE(post("R1").empty());
  EXPECT_EQ(scalar("SELECT UBICACION FROM PAFM WHERE LOTENROINTERNO = 'L1'"), "Zona Norte  Estante 4");

  // ITEM_P here numbers the load rows, not the request's items: one item gives rows 1 and 2.
  EXPECT_EQ(rows("SELECT ITEM_P, LOTENROINTERNO, CANTIDAD, UND, UNDCIAL FROM PAFM ORDER BY ITEM_P"),
            (Rows{{"   1", "L1", "5", "UL", "CJ"}, {"   2", "L2", "7", "UL", "CJ"}}));
  // Q_MVMES is what was taken, and COSTO_TOTAL is that times the cost of 2: 5 x 2 = 10 and 7 x 2 =
  // 14. CANTIDAD on the last lot's line is what the lot has left, 10 - 7 = 3, while the line of
  // L1, used up on the way, shows the lot's 5.
  EXPECT_EQ(rows("SELECT LOTENROINTERNO, Q_MVMES, CANTIDAD, COSTO, COSTO_TOTAL, COSTOLOTE, ANO || MES, LOTE, "
                 "DB_CR, TRANS, DOCTO FROM MVM WHERE LOTE = 'SOLSALIDA' ORDER BY CNS"),
            (Rows{{"L1", "5", "5", "2", "10", "2", "202403", "SOLSALIDA", "CR", "02", "P-R1"},
                  {"L2", "7", "3", "2", "14", "2", "202403", "SOLSALIDA", "CR", "02", "P-R1"}}));
  // Both lines leave the same warehouse, so they share one header.
  EXPECT_EQ(count("MVI"), "1");
  EXPECT_EQ(scalar("SELECT ANO || MES || '|' || TRANS || '|' || DOCTO || '|' || IDTERCERO FROM MVI"),
            "202403|02|P-R1|C1");
  EXPECT_EQ(stocks("L"), (Texts{"202403 L1 =0", "202403 L2 =3", "202403 L3 =20"}));
  // What is left of each lot, on its receipts of the period.
  EXPECT_EQ(rows("SELECT LOTENROINTERNO, CANTIDAD FROM MVM WHERE DB_CR = 'DB' ORDER BY LOTENROINTERNO"),
            (Rows{{"L1", "0"}, {"L2", "3"}, {"L3", "20"}}));
  // The 12 move from pending to delivered, and the item gets the posting state and period.
  EXPECT_EQ(numbers("SELECT Q_P_APROB_T, Q_P_APROB_P, ESTADO, PER_TRA FROM PAFD"),
            (Texts{"12", "0", "5", "202403"}));
  // The item keeps the number of its last line, the one for L2, not of its first.
  EXPECT_EQ(scalar("SELECT NROINVENT FROM PAFD"),
            scalar("SELECT CNS FROM MVM WHERE LOTE = 'SOLSALIDA' AND LOTENROINTERNO = 'L2'"));
  EXPECT_EQ(numbers("SELECT TRAMITE, Q_T_APROBADA FROM PAF"), (Texts{"2", "12"}));
  EXPECT_EQ(GLO::ANO.get().str() + GLO::MES.get().str(), "202403");
}

// The boundary case: once L1 covers the need exactly, the run must stop there and not open L2 for
// a quantity of zero.
TEST_P(WinConfPILVehicTest, ANeedEqualToTheFirstLotTakesThatLotAlone) {
  threeLots();
  request("R1", 5);
  item("R1", {.itemP = "   1", .article = "L", .solicita = 5, .aprobP = 5, .lot = "L1"});
  post("R1");
  EXPECT_EQ(rows("SELECT ITEM_P, LOTENROINTERNO, CANTIDAD FROM PAFM"), (Rows{{"   1", "L1", "5"}}));
  // L1 is now the last lot taken, so its line shows what is left, 5 - 5 = 0, unlike in the test
  // above.
  EXPECT_EQ(rows("SELECT LOTENROINTERNO, Q_MVMES, CANTIDAD FROM MVM WHERE LOTE = 'SOLSALIDA'"),
            (Rows{{"L1", "5", "0"}}));
  EXPECT_EQ(stocks("L"), (Texts{"202403 L1 =0", "202403 L2 =10", "202403 L3 =20"}));
}

TEST_P(WinConfPILVehicTest, TheRequestStateCountsItemsPendingBeforeTheRun) {
  struct Case {
    const char* name;
    std::string otherState;
    double pedida;
    std::string tramite;
  };
  // The run delivers 12 each time. Against 12 requested the request ends in state 2, or in 5 when
  // the other item was still in state 2; against 20 requested it stays in 1, since 12 is below 20.
  const std::vector<Case> cases{
      {"all delivered", "5", 12, "2"},
      {"another item pending", "2", 12, "5"},
      {"below the requested total", "5", 20, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    threeLots();
    request("R1", c.pedida);
    item("R1", {.itemP = "   1", .article = "L", .solicita = 12, .aprobP = 12, .lot = "L1"});
    // This item has nothing approved for delivery, so the run passes over it; only its state
    // matters to the request, and that state must come out unchanged.
    item("R1", {.itemP = "   2", .article = "L", .solicita = 3, .estado = c.otherState});
    post("R1");
    EXPECT_EQ(scalar("SELECT TRAMITE FROM PAF"), c.tramite);
    EXPECT_EQ(scalar("SELECT ESTADO FROM PAFD WHERE ITEM_P = '   2'"), c.otherState);
  }
}

TEST_P(WinConfPILVehicTest, TheLineEntersTheBalancesOfItsCombinationFromTodaysPeriodOn) {
  article("A");
  balance("A", "202402", 0, 30);
  // April's balance needs its own movement line: when the balances are worked out again, the 5 has
  // to be found in MVM.
  exec("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, COSTO, COSTO_TOTAL, DB_CR) "
       "VALUES ('EMP1', '01', '2024', '04', 1, '01', 'A', 5, 2, 10, 'DB')");
  balance("A", "202404", 30, 5);
  // Same article and period but a different lot, so a different combination, which the dispatch
  // must leave alone.
  receipt("A", "202403", 7, "", "X");
  request("R1", 12);
  item("R1", {.itemP = "   1", .article = "A", .solicita = 12, .aprobP = 12});
  post("R1");
  // March had no row for the empty lot and gets one: 30 - 12 = 18. April opens with that and adds
  // its 5, so 35 becomes 23. February lies before the dispatch and stays at 30.
  EXPECT_EQ(stocks("A"), (Texts{"202402  =30", "202403  =18", "202403  X=7", "202404  =23"}));
  // Load rows are written per lot, so an article without lots has none.
  EXPECT_EQ(count("PAFM"), "0");
  EXPECT_EQ(rows("SELECT LOTENROINTERNO, Q_MVMES, COSTO FROM MVM WHERE LOTE = 'SOLSALIDA'"), (Rows{{"", "12", "2"}}));
}

TEST_P(WinConfPILVehicTest, TheLineQuantityIsTheFactorTimesTheBoxesInWholeUnits) {
  struct Case {
    double factor, boxes;
    std::string quantity;
  };
  // 12 units x 2.5 boxes is 30. With a factor of 1, 2.4 boxes make a line of 2 whole units.
  for (const Case& c : std::vector<Case>{{12, 2.5, "30"}, {1, 2.4, "2"}}) {
    SCOPED_TRACE(c.factor);
    startOver();
    article("A", 0, c.factor);
    balance("A", "202402", 0, 100);
    request("R1", c.boxes);
    item("R1", {.itemP = "   1", .article = "A", .solicita = c.boxes, .aprobP = c.boxes});
    post("R1");
    EXPECT_EQ(number("SELECT Q_MVMES FROM MVM WHERE LOTE = 'SOLSALIDA'"), c.quantity);
    // The item itself goes on counting in boxes, fraction included; only the movement line is in
    // whole units.
    EXPECT_EQ(number("SELECT Q_P_APROB_T FROM PAFD"), fmt::format("{}", c.boxes));
  }
}

TEST_P(WinConfPILVehicTest, ARefusedItemIsSkippedAndTheOthersArePosted) {
  // The seed is a function because it has to run after startOver(), which would otherwise delete
  // its rows.
  struct Case {
    const char* name;
    std::function<void()> seed;
    Item refused;
    std::string message;
  };
  const std::vector<Case> cases{
      {"boxes against units",
       [this] {
         article("B", 0, 12);
         // 3 boxes of 12 are 36 units against a stock of 20. Comparing the 3 directly with the 20
         // would wrongly let the item through.
         balance("B", "202402", 0, 20);
       },
       {.itemP = "   2", .article = "B", .solicita = 3, .aprobP = 3},
       "Q mayor que Existencia EN BODEGA B"},
      {"short lots",
       [this] {
         article("S", 1);
         // The lots hold 4 + 0 + 3 = 7, one short of the 8 needed. The item is refused as a whole,
         // and not even the 4 of S1 may go out.
         lot("S", "S1", 4);
         lot("S", "S2", 0);
         lot("S", "S3", 3);
       },
       {.itemP = "   2", .article = "S", .solicita = 8, .aprobP = 8, .lot = "S1"},
       "Cantidad mayor que Existencia EN BODEGAS por Lote del Articulo S"},
      {"no factor", [this] { article("F", 0, 0); }, {.itemP = "   2", .article = "F", .solicita = 1, .aprobP = 1},
       "Factor no Definido / Factor"},
      {"no article", [] {}, {.itemP = "   2", .article = "NADA", .solicita = 1, .aprobP = 1},
       "Articulo no encontrado  NADA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    c.seed();
    article("A");
    balance("A", "202402", 0, 50);
    request("R1", 10);
    // The item shown when the window opens is the first: it must pass the
    // window's own checks.
    item("R1", {.itemP = "   1", .article = "A", .solicita = 4, .aprobP = 4});
    item("R1", c.refused);
    EXPECT_EQ(post("R1", 1), Texts{c.message});
    EXPECT_EQ(rows("SELECT ARTICULO, Q_MVMES FROM MVM WHERE LOTE = 'SOLSALIDA'"),
              (Rows{{"A", "4"}}));
    // In the lot case this shows that no load row was written before the shortage was found.
    EXPECT_EQ(count("PAFM"), "0");
    // The refused item keeps its pending quantity and state 1, so a later run can still deliver
    // it.
    EXPECT_EQ(numbers("SELECT Q_P_APROB_T, Q_P_APROB_P, ESTADO FROM PAFD WHERE ITEM_P = '   2'"),
              (Texts{"0", fmt::format("{}", c.refused.aprobP), "1"}));
    // Only the 4 of the first item count as delivered; with 10 requested the request stays in
    // state 1.
    EXPECT_EQ(numbers("SELECT TRAMITE, Q_T_APROBADA FROM PAF"), (Texts{"1", "4"}));
  }
}

// An article that comes again in the run draws on the stock the item before
// it left, with or without lots; a fresh article in between changes nothing.
TEST_P(WinConfPILVehicTest, AnArticleComingAgainDrawsOnWhatTheItemBeforeLeft) {
  threeLots();
  article("A");
  balance("A", "202402", 0, 10);
  article("C");
  balance("C", "202402", 0, 3);
  // 33 is the sum of the five items: 8 + 6 + 3 + 10 + 6.
  request("R1", 33);
  item("R1", {.itemP = "   1", .article = "L", .solicita = 8, .aprobP = 8, .lot = "L1"});
  item("R1", {.itemP = "   2", .article = "A", .solicita = 6, .aprobP = 6});
  item("R1", {.itemP = "   3", .article = "C", .solicita = 3, .aprobP = 3});
  // The item still names L1, which the first item used up, so the run has to move on to what L2
  // and L3 hold.
  item("R1", {.itemP = "   4", .article = "L", .solicita = 10, .aprobP = 10, .lot = "L1"});
  item("R1", {.itemP = "   5", .article = "A", .solicita = 6, .aprobP = 6});
  // The second item left 10 - 6 = 4 of A, too few for the 6 asked for here. A check against the
  // stock as it was before the run would let it pass.
  EXPECT_EQ(post("R1", 1), Texts{"Q mayor que Existencia EN BODEGA A"});
  // The first item takes L1 (5) and 3 of L2; the fourth takes the other 7 of L2 and 3 of L3. The
  // row numbers run on across items.
  EXPECT_EQ(rows("SELECT ITEM_P, LOTENROINTERNO, CANTIDAD FROM PAFM ORDER BY ITEM_P"),
            (Rows{{"   1", "L1", "5"}, {"   2", "L2", "3"}, {"   3", "L2", "7"}, {"   4", "L3", "3"}}));
  EXPECT_EQ(stocks("L"), (Texts{"202403 L1 =0", "202403 L2 =0", "202403 L3 =17"}));
  EXPECT_EQ(stocks("A"), (Texts{"202402  =10", "202403  =4"}));
  // A need equal to the stock is allowed and brings the balance to 0.
  EXPECT_EQ(stocks("C"), (Texts{"202402  =3", "202403  =0"}));
  EXPECT_EQ(numbers("SELECT Q_P_APROB_P FROM PAFD WHERE ITEM_P = '   5'"), Texts{"6"});
}

TEST_P(WinConfPILVehicTest, EachChangeOfWarehouseWritesAHeader) {
  article("A", 0, 1, "01");
  article("A", 0, 1, "02");
  balance("A", "202402", 0, 50, "", "", "01");
  balance("A", "202402", 0, 50, "", "", "02");
  request("R1", 6);
  // No delivering warehouse is given, so this item goes out of the request's own, 01.
  item("R1", {.itemP = "   1", .article = "A", .solicita = 1, .aprobP = 1});
  item("R1", {.itemP = "   2", .article = "A", .solicita = 2, .aprobP = 2, .bodega = "02"});
  item("R1", {.itemP = "   3", .article = "A", .solicita = 3, .aprobP = 3, .bodega = "01"});
  post("R1");
  // The run compares each item's warehouse with the one before it and does not group them, so
  // going back to 01 opens a third header.
  EXPECT_EQ(rows("SELECT BODEGA FROM MVI ORDER BY CNSMVI"), (Rows{{"01"}, {"02"}, {"01"}}));
  EXPECT_EQ(scalar("SELECT COUNT(DISTINCT CNSMVI) FROM MVM WHERE LOTE = 'SOLSALIDA'"), "3");
  // Both 01 items count in one balance, whatever header they are under: 50 - 1 - 3 = 46, and 50 -
  // 2 = 48 in 02.
  EXPECT_EQ(rows("SELECT BODEGA, Q_INICIAL + EXIST FROM SAI WHERE MES = '03' ORDER BY BODEGA"),
            (Rows{{"01", "46"}, {"02", "48"}}));
}

TEST_P(WinConfPILVehicTest, LoadRowNumbersGoOnFromTheRequestsLastOne) {
  threeLots();
  // Row numbers are text padded with blanks to four places, so that sorting them as text gives
  // number order.
  for (const char* number : {"   1", "   2", "   3"}) {
    exec(std::string("INSERT INTO PAFM (CNSPAF, ITEM_P, ARTICULO, LOTENROINTERNO, CANTIDAD) VALUES ('R1', '") +
         number + "', 'L', '', 0)");
  }
  request("R1", 12);
  item("R1", {.itemP = "   1", .article = "L", .solicita = 12, .aprobP = 12, .lot = "L1"});
  post("R1");
  // The empty lot filters out the three seeded rows and leaves the two written by this run.
  EXPECT_EQ(rows("SELECT ITEM_P FROM PAFM WHERE LOTENROINTERNO <> '' ORDER BY ITEM_P"), (Rows{{"   4"}, {"   5"}}));
}

TEST_P(WinConfPILVehicTest, ABusyRunOrAFailedLineLeavesNothing) {
  threeLots();
  request("R1", 12);
  item("R1", {.itemP = "   1", .article = "L", .solicita = 12, .aprobP = 12, .lot = "L1"});
  const std::vector<std::string> before = stocks("L");
  // The state every failure must leave behind: no rows written, and stock, item and request as
  // before. Because of this the same request serves each attempt below without being seeded again.
  auto nothingStays = [&] {
    EXPECT_EQ(count("PAFM"), "0");
    EXPECT_EQ(count("MVI"), "0");
    EXPECT_EQ(dispatchLines(), "0");
    EXPECT_EQ(stocks("L"), before);
    EXPECT_EQ(numbers("SELECT Q_P_APROB_T, Q_P_APROB_P, ESTADO FROM PAFD"), (Texts{"0", "12", "1"}));
    EXPECT_EQ(numbers("SELECT TRAMITE, Q_T_APROBADA FROM PAF"), (Texts{"1", "0"}));
  };
  {
    SCOPED_TRACE("busy");
    db::DbError error;
    auto other = db::Connection::open(url(), error);
    ASSERT_NE(other, nullptr) << error.text;
    ASSERT_TRUE(other->begin(std::vector<std::string>{"PAF"}, std::chrono::seconds(1)).ok());
    // The update stays uncommitted, so the other connection holds PAF while the run tries to
    // start.
    ASSERT_TRUE(other->execute("UPDATE PAF SET NOM_PIDIO = 'x'").ok());
    EXPECT_EQ(post("R1", 1),
              Texts{"El proceso esta siendo usado, espere un momento y vuelva a generar / "
                    "No puede realizar el proceso"});
    // Ends the other transaction, which would otherwise keep the posts further down busy as well.
    other->rollback();
    nothingStays();
  }
  // Each entry makes a different write of the run fail. The later the write, the more has already
  // been done and must be undone.
  struct FailedWrite {
    const char* table;
    const char* event;
    const char* when;  // the rows of the run the trigger refuses
    const char* stop;  // the stop text shown
  };
  // L1 is used up (its receipt's quantity cleared), L2 the last lot taken.
  for (const FailedWrite& write : {FailedWrite{"MVM", "INSERT", "NEW.LOTE = 'SOLSALIDA'", "ERROR AL INSERTAR EN MVM "},
                                   FailedWrite{"MVM", "UPDATE", "NEW.LOTENROINTERNO = 'L1'", "ERROR AL BORRA MVM "},
                                   FailedWrite{"MVM", "UPDATE", "NEW.LOTENROINTERNO = 'L2'", "ERROR AL ACTUALIZAR MVM "},
                                   FailedWrite{"PAFD", "UPDATE", "NEW.ESTADO = '5'", "ERROR AL ACTUALIZAR PAFD "}}) {
    SCOPED_TRACE(write.stop);
    refuseWrites("refuse_write", write.event, write.table, write.when);
    const Texts seen = post("R1", 1);
    ASSERT_EQ(seen.size(), 1U);
    // Only the start of the text is fixed, as what follows depends on the database engine. Finding
    // "rehusado" in it ties the stop to the refused write.
    EXPECT_EQ(seen[0].rfind(write.stop, 0), 0U) << seen[0];
    EXPECT_NE(seen[0].find("rehusado"), std::string::npos) << seen[0];
    nothingStays();
    // SQLite drops a trigger by name alone, while the other engine also wants its table. The
    // trigger has to go before the next pass creates one with the same name.
    const std::string on = engine() == Engine::Sqlite ? "" : fmt::format(" ON {}", write.table);
    exec("DROP TRIGGER refuse_write" + on);
  }
}

TEST_P(WinConfPILVehicTest, TwoRunsAtOnceOnOneRequestPostItOnce) {
  // The lots hold 35, enough for 12 twice, so a shortage would not stop the second run from
  // posting the request again.
  threeLots();
  request("R1", 12);
  item("R1", {.itemP = "   1", .article = "L", .solicita = 12, .aprobP = 12, .lot = "L1"});
  // Sized before the runs start, since each one writes through a reference to its element; growing
  // the vector later would leave those references dangling.
  std::vector<dispatch::VehiclePostingOutcome> outcomes(2);
  for (auto& outcome : outcomes) {
    user_.start([&outcome] {
      qb40::TRARecord type;
      type.TRANS = "02";
      type.DB_CR = "CR";
      outcome = dispatch::ConfirmarSalidaVehiculo("R1", type);
    });
  }
  ASSERT_TRUE(user_.finish());
  int posted = 0;
  for (const auto& outcome : outcomes) {
    // The run that comes second may give up as busy or may go through and find nothing pending.
    // Both are fine as long as the items posted add up to one.
    EXPECT_TRUE(outcome.committed || outcome.busy);
    posted += outcome.itemsPosted;
  }
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(dispatchLines(), "2");
  EXPECT_EQ(count("PAFM"), "2");
  EXPECT_EQ(numbers("SELECT Q_P_APROB_T, Q_P_APROB_P FROM PAFD"), (Texts{"12", "0"}));
  EXPECT_EQ(stocks("L"), (Texts{"202403 L1 =0", "202403 L2 =3", "202403 L3 =20"}));
}

TEST_P(WinConfPILVehicTest, AMissingFactorRefusesThePostingAndKeepsTheWindowOpen) {
  // The item shown in the window is the one without a factor, so the window itself refuses on
  // pressing, with a different text from the one the posting gives for a later item.
  article("A", 0, 0);
  request("R1", 2);
  item("R1", {.itemP = "   1", .article = "A", .solicita = 2, .aprobP = 2});
  user_.start([] {
    primeRequest("R1");
    dispatch::WinConfPILVehic();
  });
  ASSERT_TRUE(user_.waitWindow("Confirmar Salida"));
  EXPECT_EQ(user_.text("?GLO:BODEGA"), "01");
  EXPECT_EQ(user_.text("?TRA:DESCRIPCION"), "Salida por Vehiculo");
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Articulo A");
  ASSERT_TRUE(user_.press("?Button2"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->text, "Factor No definido ");
  EXPECT_EQ(shown->caption, "Verifique Unidades Comerciales");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  // The window is still up after the message is answered, so the test has to close it itself.
  EXPECT_EQ(user_.title(), "Confirmar Salida");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  // The refusal comes before any movement line is written.
  EXPECT_EQ(count("MVM"), "0");
}

TEST_P(WinConfPILVehicTest, AMissingTransactionOrArticleKeepsAceptarOff) {
  struct Case {
    const char* name;
    std::string transaction, article, control, shows;
  };
  const std::vector<Case> cases{
      {"transaction", "09", "A", "?TRA:DESCRIPCION", "Transaccion No Encontrada"},
      {"article", "02", "NADA", "?ART:DESCRIPCION", "Articulo No Encontrada"},
  };
  article("A");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the request and its item are replaced; article A is seeded once before the loop and
    // must stay.
    exec("DELETE FROM PAF");
    exec("DELETE FROM PAFD");
    request("R1", 2);
    item("R1", {.itemP = "   1", .article = c.article, .solicita = 2, .aprobP = 2});
    user_.start([c] {
      primeRequest("R1");
      // Set after primeRequest(), so the case's transaction is the one in force when the window
      // opens.
      GLO::TRANS_F = c.transaction;
      dispatch::WinConfPILVehic();
    });
    ASSERT_TRUE(user_.waitWindow("Confirmar Salida"));
    EXPECT_EQ(user_.text(c.control), c.shows);
    EXPECT_TRUE(user_.disabled("?Button2"));
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

VELT1_ON_BOTH_ENGINES(WinConfPILVehicTest);

}  // namespace
}  // namespace velt1::test
