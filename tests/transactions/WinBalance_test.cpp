// The balance rebuild window through the scripted user on both engines: the
// refusals of incomplete input or a period missing for the warehouse, the
// item controls switched by the box, a rebuild of every item or of one, and
// the activity log shown only when the rebuild wrote trace lines to it.
#include "transactions/WinBalance.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/nuv40/security_admin.h"
#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"
#include "support/opener_script.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Balance de Inventarios ";

// Seeds one wrong balance per item, so that two figures tell the outcome: warehouse 01 stores 90
// for A and 80 for B in 2024/03, while its movement lines support 2 for each. A test that reads 2
// has seen a rebuild of that item; one that reads 90 or 80 has seen it left alone.
class WinBalanceTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A return inside the base SetUp does not leave this one, so a skipped or failed base set-up
    // has to be tested for here, before any statement runs.
    if (IsSkipped() || HasFatalFailure()) return;
    NUV::DESTINO.set("");
    GLO::EMPRESA.set("Comercial Andina");
    // The log goes to a file of the opener script, where the trace test can read it back. The name
    // is set through a free function and outlives the fixture, which is why TearDown puts the
    // default back.
    qb40::setRRUFileName(opener_.file("VELT1LOG.TXT"));
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Rpt:Logo', 'Logo', 'Alfanumerica', '')");
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, DB_CR) VALUES ('EMP1', '01', 'Entrada', '01', 'DB')");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION) VALUES ('EMP1', '01', 'A', 'Tornillo'), "
         "('EMP1', '01', 'B', 'Tuerca')");
    period("01", "2024", "03");
    period("02", "2024", "04");
    // Stored figures no line supports: a rebuild of an item replaces them.
    exec("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST) VALUES "
         "('EMP1', '01', '2024', '03', 'A', 90, 0), ('EMP1', '01', '2024', '03', 'B', 80, 0)");
    // One entry of 2 for each item. The number 1 in CNSMVI comes back in the trace line the log
    // test looks for.
    for (const char* item : {"A", "B"}) {
      exec(fmt::format("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, DB_CR) "
                       "VALUES ('EMP1', '01', '2024', '03', 1, '01', '{}', 2, 'DB')",
                       item));
    }
  }
  // The scripted session is finished first, because the window it runs uses the log name, the
  // globals and the database that the next steps reset. The box's global goes back to 0 since a
  // one-item rebuild leaves it ticked, and the next test's first press would then clear it instead
  // of ticking it.
  void TearDown() override {
    user_.finish();
    qb40::setRRUFileName(qb40::kDefaultRRUFileName);
    GLO::TPBALANCE.set(0);
    SignedOnTest::TearDown();
  }

  void period(const std::string& warehouse, const std::string& year, const std::string& month) {
    exec(fmt::format("INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, DESCRIPCION) VALUES ('EMP1', '{}', '{}', '{}', "
                     "'Periodo')",
                     warehouse, year, month));
  }
  // Reads the balances of warehouse 01 keyed by item and period, such as "A 202403". Opening
  // quantity and stock are added together, so the seeded row of A gives 90 + 0 = 90, and a rebuilt
  // row gives 2 however the rebuild splits it between the two columns.
  std::map<std::string, double> stocks() {
    std::map<std::string, double> out;
    auto rows = conn_->query("SELECT ARTICULO, ANO, MES, Q_INICIAL, EXIST FROM SAI WHERE BODEGA = '01'");
    while (rows->next()) out[rows->text(0) + " " + rows->text(1) + rows->text(2)] = rows->real(3) + rows->real(4);
    return out;
  }
  // Runs the window in the scripted user's session and returns once its title shows. The year and
  // month it opens with come from the globals, so a test that wants others sets them before this
  // call. A failed assertion here leaves this helper, not the test that called it.
  void open() {
    user_.start([] { transactions::WinBalance(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // The rebuild's device choice and its (empty) preview.
  void passTheReport() {
    // The two windows come in this order, and both must be answered before the session can finish.
    // Tests call this after any message the rebuild shows first.
    ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.waitWindow("Vista Previa"));
    ASSERT_TRUE(user_.press("?Cancelar"));
  }
  OpenerScript opener_;
  ui::ScriptedUser user_{failTest()};
};

// Each case breaks one condition and keeps the others good, and all four must meet the same
// message. The last case has every field filled, so its refusal comes from looking the period up
// for the warehouse and not from a test for blanks.
TEST_P(WinBalanceTest, IncompleteInputOrAPeriodOfAnotherWarehouseIsRefused) {
  struct Case {
    const char* name;
    const char* year;
    const char* month;
    bool tick;
  };
  // The period 2024/04 exists for warehouse 02 only.
  const std::vector<Case> cases{
      {"year", "", "03", false}, {"month", "2024", "", false}, {"item", "2024", "03", true}, {"period", "2024", "04", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLO::ANO.set(Text<4>(c.year));
    GLO::MES.set(Text<2>(c.month));
    open();
    // Ticking the box asks for one item. Year and month are valid in this case, which leaves the
    // item that was not typed as the reason for the refusal.
    if (c.tick) {
      ASSERT_TRUE(user_.press("?GLO:TPBALANCE"));
    }
    ASSERT_TRUE(user_.press("?OkButton"));
    const auto seen = user_.waitMessage();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(clip(seen->text), "Indique campos de Pantalla");
    EXPECT_EQ(clip(seen->caption), " Revise");
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
    EXPECT_EQ(user_.title(), kTitle) << "the window stays open";
    // The focus goes to the period's lookup button in every case, even when the item is what is
    // missing.
    EXPECT_EQ(user_.focused(), "?CallLookup");
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
    // The balances are read after the session has ended, so a rebuild that ran despite the message
    // would show here as 2.
    EXPECT_EQ(stocks(), (std::map<std::string, double>{{"A 202403", 90}, {"B 202403", 80}})) << "nothing rebuilt";
  }
}

// The item is typed while the box is ticked and the box is then cleared, so a value stays behind
// in the hidden entry. It must not narrow the rebuild: both items go to 2, where a rebuild of A
// alone would have left B at 80.
TEST_P(WinBalanceTest, TheBoxShowsTheItemAndAClearedBoxRebuildsEveryItem) {
  open();
  EXPECT_TRUE(user_.hidden("?glo:articulo"));
  EXPECT_TRUE(user_.hidden("?CallLookup:2"));
  ASSERT_TRUE(user_.press("?GLO:TPBALANCE"));
  EXPECT_FALSE(user_.hidden("?glo:articulo"));
  EXPECT_FALSE(user_.hidden("?CallLookup:2"));
  ASSERT_TRUE(user_.type("?glo:articulo", "A"));
  ASSERT_TRUE(user_.press("?GLO:TPBALANCE"));
  EXPECT_TRUE(user_.hidden("?glo:articulo"));
  ASSERT_TRUE(user_.press("?OkButton"));
  passTheReport();
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(stocks(), (std::map<std::string, double>{{"A 202403", 2}, {"B 202403", 2}}));
  EXPECT_EQ(GLO::ARTICULO.get().str(), "A") << "the typed item is kept";
}

// The message has to be answered before the report's device choice appears, so it is handled ahead
// of passTheReport. B goes from 80 to 2 while A keeps its unsupported 90.
TEST_P(WinBalanceTest, AOneItemRebuildIsAnnouncedAndLeavesOtherItemsAlone) {
  open();
  ASSERT_TRUE(user_.press("?GLO:TPBALANCE"));
  ASSERT_TRUE(user_.type("?glo:articulo", "B"));
  ASSERT_TRUE(user_.press("?OkButton"));
  const auto seen = user_.waitMessage();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->text, "Balanceo Para UN SOLO ARTICULO B");
  EXPECT_EQ(clip(seen->caption), " !ATENCION");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  passTheReport();
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(stocks(), (std::map<std::string, double>{{"A 202403", 90}, {"B 202403", 2}}));
}

TEST_P(WinBalanceTest, TheLogIsShownOnlyWhenTheRebuildTraced) {
  // Both rounds share one seeded database. The setting is deleted before it is inserted again, and
  // the opener forgets its earlier calls, so that the second round sees its own setting and its
  // own opened files.
  for (const char* traced : {"0", "1"}) {
    SCOPED_TRACE(traced);
    exec("DELETE FROM VSV WHERE IDVARIABLE = 'Velt1:WinBalance'");
    exec(fmt::format("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Velt1:WinBalance', "
                     "'Visualizar Balanceo de Articulos', 'Numerica', '{}')",
                     traced));
    opener_.forget();
    open();
    ASSERT_TRUE(user_.press("?OkButton"));
    passTheReport();
    ASSERT_TRUE(user_.finish());
    const std::string log = OpenerScript::read(opener_.file("VELT1LOG.TXT"));
    if (std::string(traced) == "0") {
      EXPECT_TRUE(opener_.opened().empty());
      EXPECT_EQ(log, "") << "an unchanged log is emptied again";
      continue;
    }
    EXPECT_EQ(opener_.opened(), (std::vector<std::string>{opener_.file("VELT1LOG.TXT")}));
    const std::string heading = "Para el Balanceo de Articulos Velt1:WinBalance " + format(static_cast<double>(today()), "@d6.");
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test: nothing may stand in the log ahead of the heading, not even text from the round
    // before.
    EXPECT_EQ(log.rfind(heading + "\n        El Usuario ana De la Empresa Comercial Andina\n", 0), 0U) << log;
    // The default one-period mode: the carry-forward, then the movements,
    // each pass after a line of blanks (kept without them, as every line).
    const std::string blanks = "\n\n";
    // The first newline ends the line before and the second is the emptied line of blanks.
    // Searching for them together with the pass title checks the separator and gives the positions
    // that are compared for order below.
    const auto carried = log.find(blanks + "****************INICIA RECORRIDO PARA CALCULAR SALDO POR ARTICULO****");
    const auto moved = log.find(blanks + "****************INICIA RECORRIDO POR MOVIMIENTO****");
    ASSERT_NE(carried, std::string::npos) << log;
    ASSERT_NE(moved, std::string::npos) << log;
    EXPECT_LT(carried, moved);
    EXPECT_NE(log.find("     SALDOARTAB POR MVM:CNSMVI 1 ARTICULO A\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Hora Inicial = "), std::string::npos) << log;
  }
}

TEST_P(WinBalanceTest, ThePeriodLookupTakesYearAndMonthOnlyWhenAPeriodIsChosen) {
  period("01", "2023", "11");
  open();
  // The cancel must come first. The fields still hold 2024 and 03 then, so a value taken by
  // mistake would show; after the choice they hold 2023 and 11, and a cancel could no longer be
  // told from one.
  for (const char* answer : {"?Close", "?Select"}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(user_.press("?CallLookup"));
    ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
    const auto rows = user_.rows("?Browse:1");
    // Rows count from 1 for chooseRow, so 0 is free to mean that no row matched. The cells are
    // joined and searched for both numbers, which keeps the test independent of the column order.
    int chosen = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string row = fmt::format("{}", fmt::join(rows[i], " "));
      if (row.find("2023") != std::string::npos && row.find("11") != std::string::npos) chosen = static_cast<int>(i) + 1;
    }
    ASSERT_NE(chosen, 0) << "the period of November 2023 is listed";
    // The row is selected for both answers, so the button pressed is the one difference between
    // them.
    ASSERT_TRUE(user_.chooseRow("?Browse:1", chosen));
    ASSERT_TRUE(user_.press(answer));
    ASSERT_TRUE(user_.waitWindow(kTitle));
    // The view compares the characters; comparing the two pointers would not.
    const bool taken = std::string_view(answer) == "?Select";
    EXPECT_EQ(user_.text("?GLO:ANO"), taken ? "2023" : "2024");
    EXPECT_EQ(user_.text("?GLO:MES"), taken ? "11" : "03");
  }
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(WinBalanceTest, AnUnknownItemOpensTheItemListAndACancelKeepsWhatWasTyped) {
  open();
  ASSERT_TRUE(user_.press("?GLO:TPBALANCE"));
  ASSERT_TRUE(user_.type("?glo:articulo", "ZZ"));
  ASSERT_TRUE(user_.waitWindow("Articulos por Descripcion"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?glo:articulo"), "ZZ");
  EXPECT_EQ(user_.focused(), "?glo:articulo");
  // A second unknown code is typed to open the list again. This time a row is chosen, and its code
  // must replace the Q.
  ASSERT_TRUE(user_.type("?glo:articulo", "Q"));
  ASSERT_TRUE(user_.waitWindow("Articulos por Descripcion"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?glo:articulo"), "A") << "the first item by description, Tornillo";
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

VELT1_ON_BOTH_ENGINES(WinBalanceTest);

}  // namespace
}  // namespace velt1::test
