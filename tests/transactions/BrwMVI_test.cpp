// The transaction browse through the scripted user on both engines: the
// period chosen by typing and by the lookup, the physical-count lock, the
// button states, the searches, the has-lines rule, the stock of a line and
// the print of the selected header.
#include "transactions/BrwMVI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "frame/library_globals.h"
#include "frame/posting.h"
#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

// The trailing space is part of the title, which the tests compare exactly.
constexpr std::string_view kTitle = "Movimiento de Inventarios ";
// Names ending in :3 act on the headers, the others on the lines of the chosen header.
// visibleUpdateButtons() keeps this order, so expected lists must follow it too.
const std::vector<std::string> kUpdateButtons{"?Insert:3", "?Change:3", "?Delete:3", "?Insert", "?Change", "?Delete"};

// Seeds two periods, one article and five headers, of which one has a line, and offers helpers
// that act as the person at the browse or look at the tables behind it. The tests rely on the
// exact seeded figures, so changing one here changes the expected values further down.
class BrwMVITest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before any statement uses the connection.
    if (IsSkipped() || HasFatalFailure()) return;
    grant({1, 1, 1, 1});
    exec("INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, DESCRIPCION) VALUES ('EMP1', '01', '2024', '03', 'Marzo'), "
         "('EMP1', '01', '2024', '04', 'Abril')");
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR, SOL_CANTIDAD, TP_COSTO, IND_UNIDAD, "
         "CTL_EXIST) VALUES ('EMP1', '01', 'Entrada', '01', '1', 'DB', '1', 'U', '0', '0')");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND, TIPO) VALUES "
         "('EMP1', '01', 'A-1', 'Tornillo', 'UN', 'U')");
    exec("INSERT INTO UNI (COMPANIA, BODEGA, UND, DESCRIPCION) VALUES ('EMP1', '01', 'UN', 'Unidad')");
    exec("INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, DESCRIPCION, FACTOR) VALUES "
         "('EMP1', '01', 'UN', 'UN', 'Unidad', 1)");
    exec("INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('P-1', 'Proveedor Uno'), ('Q-2', 'Otro')");
    // Only 11 and 12 belong to company EMP1, warehouse 01 and month 03. The other three each
    // differ in one part of that key: 13 in the month, 14 in the warehouse, 15 in the company. A
    // browse that ignored one part would list an extra document.
    header(11, "EMP1", "01", "03", "DOC-A", "P-1");
    header(12, "EMP1", "01", "03", "FAC-B", "Q-2");
    header(13, "EMP1", "01", "02", "DOC-C", "P-1");
    header(14, "EMP1", "02", "03", "DOC-D", "P-1");
    header(15, "EMP2", "01", "03", "DOC-E", "P-1");
    // The only line, under header 11: 4 units at 2 make the total of 8 that the browse shows.
    // Header 12 stays without lines, which the has-lines tests need.
    exec("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, COSTO, COSTO_TOTAL, DB_CR, "
         "UND, UNDCIAL, PRIORIDAD, CRONOLOGIA, COSTOLOTE, COSTOTOTLOTE, USUARIO, DIA, F_TRANS) VALUES ('EMP1', '01', "
         "'2024', '03', 11, '01', 'A-1', 4, 2, 8, 'DB', 'UN', 'UN', '1', '0', 2, 8, 'ana', '05', " +
         dateLiteral(2024, 3, 5) + ")");
    // The opening quantity of 6 has no movement behind it. A rebuild from the lines turns it into
    // 0, so 6+4 in a later check proves that no recomputation took place.
    exec("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO) VALUES "
         "('EMP1', '01', '2024', '03', 'A-1', 6, 4, 2)");
  }

  // The stock of A-1 in 2024/03 as the balance row holds it.
  std::string stockRow() {
    // Both figures are cut to whole numbers and joined, so 6 and 4 read "6+4". A missing row gives
    // "none", which keeps it distinct from a row of zeros.
    auto rows = conn_->query("SELECT Q_INICIAL, EXIST FROM SAI WHERE ARTICULO = 'A-1' AND ANO = '2024' AND MES = '03'");
    if (!rows->next()) return "none";
    return std::to_string(static_cast<int>(rows->real(0))) + "+" + std::to_string(static_cast<int>(rows->real(1)));
  }
  // The rights given replace the earlier ones of the user. Tests call this before open(), so that
  // the procedure starts with them.
  void grant(nuv40::Rights rights) {
    ASSERT_TRUE(nuv40::grantRights(nuv40::Holder::User, "ana", "*", rights).ok());
  }
  void header(int number, const char* company, const char* warehouse, const char* month, const char* docto,
              const char* party) {
    exec("INSERT INTO MVI (CNSMVI, COMPANIA, BODEGA, ANO, MES, TRANS, DOCTO, IDTERCERO) VALUES (" +
         std::to_string(number) + ", '" + company + "', '" + warehouse + "', '2024', '" + month + "', '01', '" +
         docto + "', '" + party + "')");
  }
  void open() {
    // The procedure runs under the scripted person while the test goes on, so the test must wait
    // for the window before it touches a control.
    user_.start([] { transactions::BrwMVI(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // The header chosen, a new line of A-1 typed in its form, not saved yet.
  void typeNewLine(const std::string& quantity, const std::string& cost) {
    // A failed ASSERT leaves only this helper, not the test that called it; callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE. The form is left open so that each test decides what
    // happens around the save.
    ASSERT_TRUE(user_.press("?Insert"));
    ASSERT_TRUE(user_.waitWindow("Registro del Movimiento de Inventario"));
    ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A-1"));
    ASSERT_TRUE(user_.type("?MVM:Q_MVMES", quantity));
    ASSERT_TRUE(user_.type("?MVM:COSTO", cost));
  }
  void choosePeriod(const std::string& month) {
    // The year goes first because the month completes the period: once it is entered, the list
    // fills, the count lock is checked or the lookup opens.
    ASSERT_TRUE(user_.type("?GLO:ANO", "2024"));
    ASSERT_TRUE(user_.type("?GLO:MES", month));
  }
  std::vector<std::string> documents() {
    std::vector<std::string> out;
    // Column 5 holds the document number. Row and column positions count from zero here, whereas
    // chooseRow counts rows from one.
    for (const auto& row : user_.rows("?Browse:1")) out.push_back(row.at(5));
    return out;
  }
  std::vector<std::string> visibleUpdateButtons() {
    std::vector<std::string> out;
    // Hidden and disabled are separate states: rights and the count lock hide a button, while a
    // missing period or an empty list disables it.
    for (const std::string& b : kUpdateButtons) {
      if (!user_.hidden(b)) out.push_back(b);
    }
    return out;
  }

  ui::ScriptedUser user_{failTest()};
};

TEST_P(BrwMVITest, OpensWithoutAPeriodAndListsThePeriodChosen) {
  open();
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  // The buttons are present but disabled, as there is no period yet to which a header could
  // belong.
  for (const std::string& b : kUpdateButtons) EXPECT_TRUE(user_.disabled(b)) << b;
  choosePeriod("03");
  EXPECT_EQ(documents(), (std::vector<std::string>{"DOC-A", "FAC-B"}));
  EXPECT_EQ(user_.rows("?Browse:1").at(0).at(1), "Entrada");
  EXPECT_EQ(user_.rows("?Browse:1").at(0).at(7), "Proveedor Uno");
  EXPECT_FALSE(user_.disabled("?Insert:3"));
  ASSERT_TRUE(user_.press("?Close"));
  // The procedure is brought to its end before the global is read, so the value checked is the one
  // it leaves behind.
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(GLO::MES.get().str(), "03");
}

TEST_P(BrwMVITest, ACountLoadedForThePeriodHidesTheUpdateButtons) {
  // Insert alone is granted, so the last check can tell restoring the permitted buttons from
  // showing all six. With full rights both would look the same.
  grant({1, 0, 0, 0});
  // One row for the period in MVF is enough to count as a loaded physical count; it needs no
  // article or quantity.
  exec("INSERT INTO MVF (COMPANIA, BODEGA, ANO, MES) VALUES ('EMP1', '01', '2024', '03')");
  open();
  EXPECT_EQ(visibleUpdateButtons(), (std::vector<std::string>{"?Insert:3", "?Insert"}));
  ASSERT_TRUE(user_.type("?GLO:ANO", "2024"));
  ASSERT_TRUE(user_.type("?GLO:MES", "03"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "Para el periodo 202403 hay inventario fisico cargado, no es posible procesar Movimientos");
  EXPECT_EQ(shown->caption, "Revise");
  EXPECT_EQ(shown->icon, ui::Icon::Stop);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  // The lock overrides the rights: even the two insert buttons that were visible before the period
  // was entered are gone.
  EXPECT_TRUE(visibleUpdateButtons().empty());
  // A period without counts shows again what the rights allow, no more.
  ASSERT_TRUE(user_.type("?GLO:MES", "04"));
  EXPECT_EQ(visibleUpdateButtons(), (std::vector<std::string>{"?Insert:3", "?Insert"}));
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwMVITest, ALockThatCannotBeCheckedLocks) {
  // Without the table the lock query fails. The browse must treat an unanswered question as a
  // locked period, and so hide the buttons after the message.
  exec("DROP TABLE MVF");
  open();
  choosePeriod("03");
  const auto stop = user_.waitMessage();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->icon, ui::Icon::Stop);
  // The doubled spaces belong to the statement as the message quotes it. Only its beginning is
  // looked for, so the rest of the text may differ between engines.
  EXPECT_NE(stop->text.find("SELECT * FROM MVF  WHERE  MVF.COMPANIA = 'EMP1'"), std::string::npos) << stop->text;
  ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  EXPECT_TRUE(visibleUpdateButtons().empty());
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwMVITest, SearchesByDocumentAndByThirdParty) {
  // Makes one party code a prefix of the other. Searching P-1 must then find both headers, while
  // P-10 finds only the second, which shows that the search matches beginnings and not whole
  // codes.
  exec("UPDATE MVI SET IDTERCERO = 'P-10' WHERE CNSMVI = 12");
  open();
  choosePeriod("03");
  struct Case {
    const char* by;
    const char* text;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases{{"Proveedor", "P-1", {"DOC-A", "FAC-B"}},
                                {"Proveedor", "P-10", {"FAC-B"}},
                                {"Documento", "DOC", {"DOC-A"}},
                                {"Documento", "X", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.by) + " " + c.text);
    ASSERT_TRUE(user_.press("?Tab:2"));
    ASSERT_TRUE(user_.type("?LOC:BUSCARPOR", c.by));
    ASSERT_TRUE(user_.type("?loc:buscar", c.text));
    EXPECT_EQ(documents(), c.found);
  }
  // The last search found nothing, so the full list can only come back if refreshing drops the
  // search text.
  ASSERT_TRUE(user_.press("?Refrescar"));
  EXPECT_EQ(documents(), (std::vector<std::string>{"DOC-A", "FAC-B"}));
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwMVITest, AHeaderWithLinesCannotBeChangedButInsertOpensTheForm) {
  open();
  choosePeriod("03");
  // Row 1 is DOC-A, which has the seeded line. The unchanged title after each press shows that no
  // form opened over the browse.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Change:3"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Delete:3"));
  EXPECT_EQ(user_.title(), kTitle);
  // The second header has no lines: its form opens.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.press("?Change:3"));
  ASSERT_TRUE(user_.waitWindow("Registro Control del Movimiento de Inventarios"));
  EXPECT_EQ(user_.text("?MVI:DOCTO"), "FAC-B");
  ASSERT_TRUE(user_.press("?Cancel"));
  // The form has to be gone before the next press, which is meant for the browse beneath it.
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Insert:3"));
  ASSERT_TRUE(user_.waitWindow("Registro Control del Movimiento de Inventarios"));
  EXPECT_EQ(user_.status(), "Insertando Movimiento");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwMVITest, WithRightsSumZeroNothingOpens) {
  // With every right at zero, neither the lookup nor the insert form may open, although the period
  // typed is valid and a row is selected. The title staying the same is the evidence for both.
  grant({0, 0, 0, 0});
  open();
  ASSERT_TRUE(user_.type("?GLO:ANO", "2024"));
  ASSERT_TRUE(user_.press("?CallLookup"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.type("?GLO:MES", "03"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.press("?Insert:3"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwMVITest, TheLookupChoosesThePeriod) {
  open();
  ASSERT_TRUE(user_.type("?GLO:ANO", "2024"));
  // Month 07 is not among the seeded periods, so the lookup opens by itself instead of the entry
  // being accepted.
  ASSERT_TRUE(user_.type("?GLO:MES", "07"));
  ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitClosed());
  // Row 2 of the lookup is 04, a valid period without headers, hence the empty list. The second
  // half takes the other way in, through the button, and returns to 03 with its two documents.
  EXPECT_EQ(user_.text("?GLO:MES"), "04");
  EXPECT_TRUE(documents().empty());
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow("Periodos de Inventario"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?GLO:MES"), "03");
  EXPECT_EQ(documents(), (std::vector<std::string>{"DOC-A", "FAC-B"}));
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwMVITest, TheLinesOfTheHeaderTheirTotalAndTheStockOfALine) {
  open();
  choosePeriod("03");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  const auto lines = user_.rows("?List");
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0][0], "A-1");
  // The total is the COSTO_TOTAL of the single line, 4 times 2.
  EXPECT_EQ(user_.text("?LOC:TOTAL"), "8.00");
  // Confirming a line opens its form; the stock of the line shows after it.
  ASSERT_TRUE(user_.chooseRow("?List", 1));
  ASSERT_TRUE(user_.pressKey(ui::kEnterKey, "?List"));
  ASSERT_TRUE(user_.waitWindow("Registro del Movimiento de Inventario"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  // The stock adds the opening quantity to the movement of the period in SAI: 6 + 4 = 10.
  EXPECT_EQ(user_.text("?LOC:EXIST"), "10.00");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  // Header 12 has no lines, so moving to it must clear the lines of the previous header and leave
  // nothing to change.
  EXPECT_TRUE(user_.rows("?List").empty());
  EXPECT_TRUE(user_.disabled("?Change"));
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwMVITest, PrintOpensTheReportOfTheSelectedHeader) {
  open();
  // Without a period no header is selected, and the button must leave the browse as it is.
  ASSERT_TRUE(user_.press("?Button13"));
  EXPECT_EQ(user_.title(), kTitle);
  choosePeriod("03");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Button13"));
  ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  // The report takes its header from these globals. Number 11 confirms that the selected row was
  // used, and the two texts join a code with its description, such as "01" and "Entrada".
  EXPECT_EQ(GLO::CNSMVI.get().str(), "11");
  EXPECT_EQ(clip(GLO::TERCERO.get().str()), "P-1 Proveedor Uno");
  EXPECT_EQ(GLO::DESTRA.get().str(), "01 Entrada");
}

TEST_P(BrwMVITest, BalancesAreRecomputedOnlyAfterALineChangedOrDeleted) {
  open();
  choosePeriod("03");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.chooseRow("?List", 1));
  // Saved as it was: nothing is recomputed, the seeded figures stay.
  ASSERT_TRUE(user_.press("?Change"));
  ASSERT_TRUE(user_.waitWindow("Registro del Movimiento de Inventario"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  // Had the save triggered a rebuild, the opening 6 would have become 0.
  EXPECT_EQ(stockRow(), "6+4");
  // A changed quantity: the combination is rebuilt from its lines.
  ASSERT_TRUE(user_.press("?Change"));
  ASSERT_TRUE(user_.waitWindow("Registro del Movimiento de Inventario"));
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "5"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  // The rebuild counts only the lines: no earlier movement gives an opening of 0, and the changed
  // line gives 5.
  EXPECT_EQ(stockRow(), "0+5");
  // A deleted line leaves the combination without its quantity.
  ASSERT_TRUE(user_.chooseRow("?List", 1));
  ASSERT_TRUE(user_.press("?Delete"));
  ASSERT_TRUE(user_.waitWindow("Registro del Movimiento de Inventario"));
  ASSERT_TRUE(user_.press("?OK"));
  // Deleting asks for confirmation after OK, and the form closes only once that is answered.
  const auto asked = user_.waitMessage();
  ASSERT_TRUE(asked);
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.waitClosed());
  // Both outcomes are accepted, a balance row of zeros or no row, as either means that no stock is
  // left.
  EXPECT_TRUE(stockRow() == "0+0" || stockRow() == "none") << stockRow();
  ASSERT_TRUE(user_.press("?Close"));
}

// Another user holds the balances past the time-out while a line is posted:
// the person is told and neither the line nor its balance is written. SQLite
// refuses the posting as it begins (the form stays open); PostgreSQL writes
// the line, waits for the balance and rolls both back.
TEST_P(BrwMVITest, ABusyBalanceFailsTheLineSaveWithNothingWritten) {
  // Half a second keeps the refused save short. The setting is not tied to the fixture, so the
  // test sets five seconds again at its end.
  frame::setPostingTimeout(std::chrono::milliseconds(500));
  open();
  choosePeriod("03");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_NO_FATAL_FAILURE(typeNewLine("7", "3"));
  const std::vector<std::string> held{"SAI"};
  // The test's own connection plays the other user. It takes SAI after the form is filled in and
  // before OK is pressed, so the save is the step that meets the lock.
  ASSERT_TRUE(conn_->begin(held, std::chrono::seconds(1)).ok());
  ASSERT_TRUE(conn_->lockTables(held).ok());
  ASSERT_TRUE(user_.press("?OK"));
  const auto told = user_.waitMessage();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->icon, ui::Icon::Stop);
  EXPECT_NE(told->text.find("Tablas ocupadas por otro usuario"), std::string::npos) << told->text;
  ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  // The lock is released only after the message has been seen; released earlier, the waiting save
  // could still go through. The counts that follow then read the tables outside that transaction.
  ASSERT_TRUE(conn_->rollback().ok());
  if (engine() == Engine::Sqlite) {
    ASSERT_TRUE(user_.press("?Cancel"));
  }
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM"), "1");
  EXPECT_EQ(stockRow(), "6+4");
  EXPECT_EQ(user_.rows("?List").size(), 1U);

  // Free again: the same line posts with its balance.
  ASSERT_NO_FATAL_FAILURE(typeNewLine("7", "3"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM"), "2");
  // The new 7 joins the existing 4 to make 11, and the rebuild sets the opening quantity to 0.
  EXPECT_EQ(stockRow(), "0+11");
  ASSERT_TRUE(user_.press("?Close"));
  frame::setPostingTimeout(std::chrono::seconds(5));
}

// A line the database refuses: the person is told, nothing is written, and
// the form, still open, saves the corrected line with its balance in a
// posting of its own.
TEST_P(BrwMVITest, ARefusedLineIsToldAndTheCorrectedLineThenPostsWithItsBalance) {
  // The database turns down just the quantity 13, so the same form can be saved with another
  // number while the rule is still in place.
  refuseWrites("refuse_13", "INSERT", "MVM", "NEW.Q_MVMES = 13", "refused");
  open();
  choosePeriod("03");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_NO_FATAL_FAILURE(typeNewLine("13", "3"));
  ASSERT_TRUE(user_.press("?OK"));
  const auto told = user_.waitMessage();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->icon, ui::Icon::Stop);
  EXPECT_NE(told->text.find("MVM"), std::string::npos) << told->text;
  ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM"), "1");
  EXPECT_EQ(stockRow(), "6+4");

  // Only the quantity is typed again. The article and cost entered before the refusal must still
  // be in the form for the line to be complete.
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "7"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM"), "2");
  // 4 + 7 = 11 with the refused 13 left out, so nothing of the first attempt was carried into the
  // second.
  EXPECT_EQ(stockRow(), "0+11");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(BrwMVITest, TypedWildcardsInTheDocumentSearchMatchOnlyThemselves) {
  header(21, "EMP1", "01", "03", "F_1", "P-1");
  header(22, "EMP1", "01", "03", "FX1", "P-1");
  header(23, "EMP1", "01", "03", "F%1", "P-1");
  header(24, "EMP1", "01", "03", "%A", "P-1");
  header(25, "EMP1", "01", "03", "C:\\tmp\\x", "P-1");
  open();
  choosePeriod("03");
  struct Case {
    const char* text;
    std::vector<std::string> found;
  };
  // In an SQL LIKE pattern F_ would also match FX1, F%1 and FAC-B, and a lone % would match every
  // document. A backslash is PostgreSQL's default escape character there, so it too has to be
  // taken literally.
  const std::vector<Case> cases{{"F_", {"F_1"}},
                                {"%", {"%A"}},
                                {"C:\\", {"C:\\tmp\\x"}},
                                {"F", {"F%1", "FAC-B", "FX1", "F_1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(user_.press("?Tab:2"));
    ASSERT_TRUE(user_.type("?LOC:BUSCARPOR", "Documento"));
    ASSERT_TRUE(user_.type("?loc:buscar", c.text));
    std::vector<std::string> found = documents();
    // Sorting makes the comparison independent of the order the browse lists them in. The expected
    // lists must be in byte order, where % comes before the capitals and _ after them.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.found);
  }
  ASSERT_TRUE(user_.press("?Close"));
}

// Supplies the engine parameter; without it the TEST_P cases above would run on neither engine.
VELT1_ON_BOTH_ENGINES(BrwMVITest);

}  // namespace
}  // namespace velt1::test
