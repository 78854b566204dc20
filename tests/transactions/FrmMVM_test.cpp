// The transaction line form through the scripted user on both engines: the
// quantity converted into warehouse units once, the costs derived at OK,
// the stock test of exit lines, batch items, the item checks, the stamps of
// a save, and the classifier fields of the tab "Referencias".
#include "transactions/FrmMVM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

// Checks the line form from typed entries to the stored MVM row. SetUp() seeds types, items, units
// and a balance whose numbers the tests compute with. primeHeader() places header 7 in the MVI
// buffer without any MVI row, and open() adds the stored line when there is one and runs the form
// on the scripted user while the test body acts on its window. After finish() the query helpers
// read MVM back, mostly from its first row, so tests keep a single line or clear the table between
// cases. The classifier fixture adds the rules and values for the further fields on top of the
// same seed.
constexpr std::string_view kTitle = "Registro del Movimiento de Inventario";

class FrmMVMTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Types: commercial unit entry (10) and exit under stock control (20);
    // total cost (30), no cost (40), unit cost (60); 50 requires classifiers.
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR, SOL_CANTIDAD, TP_COSTO, "
         "IND_UNIDAD, CTL_EXIST) VALUES "
         "('EMP1', '10', 'Compra por cajas', '01', '1', 'DB', '1', 'U', '1', '0'), "
         "('EMP1', '20', 'Salida por cajas', '02', '5', 'CR', '1', 'U', '1', '1'), "
         "('EMP1', '30', 'Compra costo total', '01', '1', 'DB', '1', 'T', '0', '0'), "
         "('EMP1', '40', 'Ajuste', '01', '2', 'DB', '1', 'A', '0', '0'), "
         "('EMP1', '50', 'Consumo interno', '02', '6', 'CR', '1', 'U', '0', '0'), "
         "('EMP1', '60', 'Compra', '01', '1', 'DB', '1', 'U', '0', '0')");
    // A1 is the plain item and L1 the batch item (INDLOTE 1). The other two exist to be refused:
    // K1 has TIPO 'C' where the rest have 'U', and the unit ZZ of X1 has no row in UNI.
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PRESENTACION, UND, GRUPOART, SUBGRUPOART, "
         "TIPO, INDLOTE) VALUES "
         "('EMP1', '01', 'A1', 'Tornillo', 'Bolsa', 'UN', 'G-FER', 'S-TOR', 'U', 0), "
         "('EMP1', '01', 'L1', 'Vacuna', 'Frasco', 'UN', 'G-MED', 'S-VAC', 'U', 1), "
         "('EMP1', '01', 'K1', 'Kit', 'Caja', 'UN', '', '', 'C', 0), "
         "('EMP1', '01', 'X1', 'Sin unidad', '', 'ZZ', '', '', 'U', 0)");
    exec("INSERT INTO UNI (COMPANIA, BODEGA, UND, DESCRIPCION) VALUES ('EMP1', '01', 'UN', 'Unidad')");
    // The factor is the number of warehouse units in one commercial unit: 3 CAJA are 3 x 12 = 36
    // UN, and 3 MED are 3 x 6 = 18.
    exec("INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, DESCRIPCION, FACTOR) VALUES "
         "('EMP1', '01', 'UN', 'CAJA', 'Caja de doce', 12), ('EMP1', '01', 'UN', 'MED', 'Media caja', 6)");
    // The batch belongs to L1 and is the only one, so it is row 1 when the batch list opens.
    exec("INSERT INTO ARTL (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO, DESCRIPCION) VALUES "
         "('EMP1', '01', 'L1', 'LOTE-1', 'Primer lote')");
    exec("INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('P-1', 'Proveedor Uno'), ('P-2', 'Cliente Dos')");
    // Stock is the initial quantity plus the movement, 30 + 6 = 36; the initial cost is 4 and the
    // current one 4.5.
    balance("A1", 30, 6, 4.0, 4.5);
  }

  // The balance of the item's blank combination in 2024/03.
  void balance(const std::string& item, double initial, double moved, double initialCost, double cost) {
    // Replaces the item's balance, since tests call this again with other figures after SetUp()
    // has stored the first.
    exec("DELETE FROM SAI WHERE ARTICULO = '" + item + "'");
    qb40::SAIRecord& row = qb40::buffers().SAI;
    // Starting from an empty record leaves every column not set below blank, which is what makes
    // this the blank combination.
    row = qb40::SAIRecord{};
    row.COMPANIA = "EMP1";
    row.BODEGA = "01";
    row.ANO = "2024";
    row.MES = "03";
    row.ARTICULO = item;
    row.Q_INICIAL = initial;
    row.EXIST = moved;
    row.COSTO_I = initialCost;
    row.COSTO = cost;
    ASSERT_EQ(qb40::managers().SAI.insert(), Level::Benign);
  }
  // Gives the columns of the first row as text, or an empty vector when the query finds nothing.
  std::vector<std::string> row(const std::string& sql) {
    std::vector<std::string> out;
    auto rows = conn_->query(sql);
    if (rows->next()) {
      for (int i = 0; i < rows->columnCount(); ++i) out.push_back(rows->text(i));
    }
    return out;
  }
  // The "(none)" stands for a missing row, so a comparison fails with a readable text. number() on
  // such a query throws instead, because std::stod cannot parse it.
  std::string value(const std::string& sql) {
    const auto found = row(sql);
    return found.empty() ? std::string("(none)") : found[0];
  }
  double number(const std::string& sql) { return std::stod(value(sql)); }
  // The first row's columns as numbers (the engines write reals apart).
  std::vector<double> numbers(const std::string& sql) {
    std::vector<double> out;
    for (const std::string& text : row(sql)) out.push_back(std::stod(text));
    return out;
  }

  // Header 7 of type `trans` in the buffer, the line buffer empty.
  static void primeHeader(const std::string& trans, const std::string& thirdParty = "P-1") {
    qb40::Buffers& b = qb40::buffers();
    b.MVI = qb40::MVIRecord{};
    b.MVI.COMPANIA = "EMP1";
    b.MVI.BODEGA = "01";
    b.MVI.ANO = "2024";
    b.MVI.MES = "03";
    b.MVI.CNSMVI = 7;
    b.MVI.TRANS = trans;
    // The fifth, so a saved line is expected to carry "05" as its day.
    b.MVI.F_TRANS = makeDate(2024, 3, 5);
    b.MVI.DOCTO = "D-7";
    b.MVI.IDTERCERO = thirdParty;
    // A line left in the buffer by an earlier run must not show up as the values of a new one.
    b.MVM = qb40::MVMRecord{};
  }

  // The form on a new line of header 7 of type `trans`, or on line `line`.
  void open(ui::Request request, const std::string& trans, std::int32_t line = 0,
            const std::string& headerThirdParty = "P-1") {
    // Captured by value, because open() returns while the form is still running and its parameters
    // are gone by then.
    user_.start([request, trans, line, headerThirdParty] {
      primeHeader(trans, headerThirdParty);
      qb40::Buffers& b = qb40::buffers();
      if (line != 0) {
        b.MVM.COMPANIA = "EMP1";
        b.MVM.BODEGA = "01";
        b.MVM.CNSMVI = 7;
        b.MVM.CNSMVM = line;
        // A line that is not found ends the lambda before the form starts, and the waitWindow()
        // below then fails.
        if (qb40::managers().MVM.fetch("MVMLLAVE") != Level::Benign) return;
      }
      ui::threadState().GlobalRequest = request;
      transactions::FrmMVM();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Gives the highest CNS, the number open() looks up as CNSMVM. MVM must hold at least one line,
  // as MAX over none yields no number to parse.
  std::int32_t newestLine() { return std::stoi(value("SELECT MAX(CNS) FROM MVM")); }

  // Expects the message and answers it with OK.
  void expectMessage(const std::string& text, const std::string& caption, ui::Icon icon) {
    const auto shown = user_.waitMessage();
    // Without a message there is nothing to dereference. The assertion leaves this helper alone,
    // not the test that called it.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, text);
    EXPECT_EQ(shown->caption, caption);
    EXPECT_EQ(shown->icon, icon);
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
  }

  ui::ScriptedUser user_{failTest()};
};

TEST_P(FrmMVMTest, ACommercialQuantityIsConvertedOnceAndShownInItsUnit) {
  open(ui::Request::Insert, "10");
  EXPECT_EQ(user_.status(), "Insertando Movimiento");
  EXPECT_TRUE(user_.required("?MVM:UNDCIAL"));
  // A batch item on purpose: its empty batch makes OK refuse the save at a point where the
  // quantity has already been converted.
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "L1"));
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Vacuna");
  EXPECT_EQ(user_.text("?MVM:UND"), "UN");
  ASSERT_TRUE(user_.type("?MVM:UNDCIAL", "CAJA"));
  EXPECT_EQ(user_.text("?LOC:FACTOR"), "12.00000");
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "3"));
  ASSERT_TRUE(user_.type("?MVM:COSTO", "2"));
  // The batch is left empty: the save is refused after the conversion ran,
  // and a second OK must not convert again.
  ASSERT_TRUE(user_.press("?OK"));
  EXPECT_EQ(user_.focused(), "?MVM:LOTENROINTERNO");
  EXPECT_EQ(user_.text("?MVM:Q_MVMES"), "3.00");
  // Still refused for the empty batch. If each OK converted again, the 36 units would become 36 x
  // 12 = 432; the row saved in the end must hold 36 at 2 each, 72 in total.
  ASSERT_TRUE(user_.press("?OK"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.type("?MVM:LOTENROINTERNO", "LOTE-1"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // The quantity in warehouse units, the costs from it, the type's and the
  // item's columns.
  EXPECT_EQ(numbers("SELECT Q_MVMES, COSTO, COSTO_TOTAL FROM MVM"), (std::vector<double>{36, 2, 72}));
  EXPECT_EQ(row("SELECT UND, UNDCIAL, PRIORIDAD, DB_CR, GRUPOART FROM MVM"),
            (std::vector<std::string>{"UN", "CAJA", "1", "DB", "G-MED"}));

  // A changed line shows its quantity in the commercial unit; left alone it
  // keeps what was stored, typed again it is converted from what was typed.
  const std::int32_t line = newestLine();
  // Left alone, the line keeps 36. Typing 4 gives 4 x 12 = 48, and changing just the unit to MED
  // keeps the 3 on screen and gives 3 x 6 = 18.
  struct Case {
    const char* typed;  // nullptr: the quantity is not touched
    const char* unit;   // nullptr: the unit is not touched
    double stored;
  };
  // Each case starts from the line as first saved.
  for (const Case& c : {Case{nullptr, nullptr, 36}, Case{"4", nullptr, 48}, Case{nullptr, "MED", 18}}) {
    SCOPED_TRACE(std::string(c.typed ? c.typed : "-") + " " + (c.unit ? c.unit : "-"));
    // The case before may have left 48 units or the unit MED, which would change the quantity the
    // form opens with.
    exec("UPDATE MVM SET Q_MVMES = 36, UNDCIAL = 'CAJA'");
    open(ui::Request::Change, "10", line);
    EXPECT_EQ(user_.status(), "Cambiando Movimiento");
    // The stored 36 units divided by the factor 12 of CAJA.
    EXPECT_EQ(user_.text("?MVM:Q_MVMES"), "3.00");
    EXPECT_TRUE(user_.disabled("?MVM:ARTICULO")) << "an existing line keeps its item";
    EXPECT_TRUE(user_.disabled("?MVM:LOTENROINTERNO")) << "and the batch of a batch item";
    if (c.typed) {
      ASSERT_TRUE(user_.type("?MVM:Q_MVMES", c.typed));
    }
    if (c.unit) {
      ASSERT_TRUE(user_.type("?MVM:UNDCIAL", c.unit));
      EXPECT_EQ(user_.text("?LOC:FACTOR"), "6.00000");
    }
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_DOUBLE_EQ(number("SELECT Q_MVMES FROM MVM"), c.stored);
    // The unit cost stays at 2, so the total must follow the new quantity: 96 for 48 units and 36
    // for 18.
    EXPECT_DOUBLE_EQ(number("SELECT COSTO_TOTAL FROM MVM"), 2 * c.stored);
  }
}

TEST_P(FrmMVMTest, TheHistoryKeyGivesBackTheQuantityAsTyped) {
  // Two new lines on one thread: the second recalls what the first saved.
  user_.start([] {
    // Both forms run inside one start(), as the values to recall must survive from the first to
    // the second. primeHeader() empties the line buffer in between, so what the key brings back
    // cannot come from there.
    for (int i = 0; i < 2; ++i) {
      primeHeader("10");
      ui::threadState().GlobalRequest = ui::Request::Insert;
      transactions::FrmMVM();
    }
  });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
  ASSERT_TRUE(user_.type("?MVM:UNDCIAL", "CAJA"));
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "3"));
  ASSERT_TRUE(user_.type("?MVM:COSTO", "2"));
  ASSERT_TRUE(user_.press("?OK"));
  // Both windows have the same title. Without waiting for the first to close, waitWindow() could
  // be satisfied by the form just saved.
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // The key works on one field at a time, so each entry is recalled on its own.
  for (const char* field : {"?MVM:ARTICULO", "?MVM:UNDCIAL", "?MVM:Q_MVMES", "?MVM:COSTO"}) {
    ASSERT_TRUE(user_.pressKey(ui::kCtrlApostrophe, field)) << field;
  }
  EXPECT_EQ(user_.text("?MVM:ARTICULO"), "A1");
  EXPECT_EQ(user_.text("?MVM:Q_MVMES"), "3.00") << "the commercial quantity, not the 36 stored";
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // Both lines hold 36: recalling 36 instead of 3 would have stored 432 on the second.
  EXPECT_EQ(value("SELECT COUNT(*) FROM MVM WHERE Q_MVMES = 36"), "2");
}

TEST_P(FrmMVMTest, AnExitAboveTheStockIsRefused) {
  struct Case {
    const char* name;
    double stock;  // of the item's balance
    bool saved;
  };
  // Three boxes of twelve: the test compares 36 with the stock.
  for (const Case& c : {Case{"stock short by one", 35, false}, Case{"stock exactly the quantity", 36, true}}) {
    SCOPED_TRACE(c.name);
    // Splits the stock over both columns, 29 + 6 = 35 and 30 + 6 = 36, so a test against either
    // column alone would give a wrong answer.
    balance("A1", c.stock - 6, 6, 4.0, 4.5);
    open(ui::Request::Insert, "20");
    ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
    ASSERT_TRUE(user_.type("?MVM:UNDCIAL", "CAJA"));
    ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "3"));
    ASSERT_TRUE(user_.type("?MVM:COSTO", "1"));
    ASSERT_TRUE(user_.press("?OK"));
    if (!c.saved) {
      // The message speaks in warehouse units, 36 against 35, while the entry must still show the
      // 3 boxes that were typed.
      expectMessage("Cantidad a salir 36 mayor que Existencia 35", "aTENCION", ui::Icon::Stop);
      EXPECT_EQ(user_.focused(), "?MVM:Q_MVMES");
      EXPECT_EQ(user_.text("?MVM:Q_MVMES"), "3.00");
      ASSERT_TRUE(user_.press("?Cancel"));
    }
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(value("SELECT COUNT(*) FROM MVM"), c.saved ? "1" : "0");
  }
  // The refused case left no row, so this reads the line of the case with stock 36.
  EXPECT_DOUBLE_EQ(number("SELECT Q_MVMES FROM MVM"), 36);
}

TEST_P(FrmMVMTest, CostsAreDerivedAtOk) {
  // Describes what is typed and what must be stored. With balanceCost false the balance has COSTO
  // 0, leaving its initial cost as the only one to take.
  struct Case {
    const char* name;
    std::string trans;
    const char* unitCost;   // typed; nullptr when not entered
    const char* totalCost;  // typed; nullptr when not entered
    const char* quantity;
    double initialCost;     // of the balance (COSTO_I; COSTO is 4.5 or 0)
    bool balanceCost;
    double unit;
    double total;
  };
  // A typed total is divided, 100 / 8 = 12.5, and a typed unit cost multiplied, 2.5 x 8 = 20. With
  // neither typed the balance's 4.5 gives 4.5 x 2 = 9, and when that is 0 its initial cost gives 3
  // x 2 = 6.
  const std::vector<Case> cases{
      {"total cost entered", "30", nullptr, "100", "8", 4, true, 12.5, 100},
      {"unit cost entered", "60", "2.5", nullptr, "8", 4, true, 2.5, 20},
      {"unit cost left 0 takes the balance's", "60", nullptr, nullptr, "2", 4, true, 4.5, 9},
      {"no cost entered", "40", nullptr, nullptr, "2", 4, true, 4.5, 9},
      {"a balance without cost gives its initial cost", "40", nullptr, nullptr, "2", 3, false, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The queries below read the first row of MVM, which must be the line of this case.
    exec("DELETE FROM MVM");
    balance("A1", 30, 6, c.initialCost, c.balanceCost ? 4.5 : 0);
    open(ui::Request::Insert, c.trans);
    // Of the types used here only 60 (TP_COSTO 'U') opens the unit cost and only 30 ('T') the
    // total; 40 opens neither, so its costs can come from the balance alone.
    EXPECT_EQ(user_.disabled("?MVM:COSTO"), c.trans != "60");
    EXPECT_EQ(user_.disabled("?MVM:COSTO_TOTAL"), c.trans != "30");
    EXPECT_TRUE(user_.disabled("?MVM:UNDCIAL")) << "the type asks for no commercial unit";
    ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
    ASSERT_TRUE(user_.type("?MVM:Q_MVMES", c.quantity));
    if (c.unitCost) {
      ASSERT_TRUE(user_.type("?MVM:COSTO", c.unitCost));
    }
    if (c.totalCost) {
      ASSERT_TRUE(user_.type("?MVM:COSTO_TOTAL", c.totalCost));
    }
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_DOUBLE_EQ(number("SELECT Q_MVMES FROM MVM"), std::stod(c.quantity)) << "factor 1";
    EXPECT_DOUBLE_EQ(number("SELECT COSTO FROM MVM"), c.unit);
    EXPECT_DOUBLE_EQ(number("SELECT COSTO_TOTAL FROM MVM"), c.total);
  }
}

TEST_P(FrmMVMTest, OkRefusesWhatCannotBeComputed) {
  // A total cost over no quantity: refused before any division.
  open(ui::Request::Insert, "30");
  // The quantity is not entered at all, so the unit cost would be 100 divided by 0.
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
  ASSERT_TRUE(user_.type("?MVM:COSTO_TOTAL", "100"));
  ASSERT_TRUE(user_.press("?OK"));
  expectMessage("La cantidad debe ser mayor que cero para calcular el costo unitario", "Verifique Cantidad",
                ui::Icon::Exclamation);
  EXPECT_EQ(user_.focused(), "?MVM:Q_MVMES");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());

  // A type in commercial units with no unit entered has no factor.
  open(ui::Request::Insert, "10");
  EXPECT_EQ(user_.text("?LOC:FACTOR"), "0.00000");
  // The commercial unit stays empty and the factor stays 0. Converting with it would turn the 3
  // into 0 units, so OK has to stop first and send the focus to the unit.
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "3"));
  ASSERT_TRUE(user_.press("?OK"));
  expectMessage("Factor No definido ", "Verifique Unidades Comerciales", ui::Icon::Information);
  EXPECT_EQ(user_.focused(), "?MVM:UNDCIAL");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  // Counts over both forms: neither refusal may leave a line behind.
  EXPECT_EQ(value("SELECT COUNT(*) FROM MVM"), "0");
}

TEST_P(FrmMVMTest, ItemsThatCannotBeMovedAreRefused) {
  struct Case {
    const char* item;
    const char* message;
  };
  // K1 fails on its TIPO, X1 because its unit ZZ is not among the warehouse's units.
  for (const Case& c : {Case{"K1", "Articulo No es Tipo Unico"}, Case{"X1", "Unidad de Bodega No Encontrada"}}) {
    SCOPED_TRACE(c.item);
    open(ui::Request::Insert, "60");
    ASSERT_TRUE(user_.type("?MVM:ARTICULO", c.item));
    expectMessage(c.message, "", ui::Icon::Exclamation);
    EXPECT_EQ(user_.focused(), "?MVM:ARTICULO");
    // The refused code is not cleared, which is why OK below has the same item to check again.
    EXPECT_EQ(user_.text("?MVM:ARTICULO"), c.item);
    // Nor can the line be saved with it.
    ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "1"));
    ASSERT_TRUE(user_.type("?MVM:COSTO", "1"));
    ASSERT_TRUE(user_.press("?OK"));
    // The same message comes at OK: the check does not depend on the user having left the item
    // entry.
    expectMessage(c.message, "", ui::Icon::Exclamation);
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }
  EXPECT_EQ(value("SELECT COUNT(*) FROM MVM"), "0");

  // An unknown item opens the item list; cancelled, the typed code stays.
  open(ui::Request::Insert, "60");
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "NADA"));
  ASSERT_TRUE(user_.waitWindow("Articulos"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  // Closing the list without a choice neither clears the code nor accepts it, and the focus stays
  // on the item.
  EXPECT_EQ(user_.text("?MVM:ARTICULO"), "NADA");
  EXPECT_EQ(user_.focused(), "?MVM:ARTICULO");
  ASSERT_TRUE(user_.press("?Cancel"));
}

TEST_P(FrmMVMTest, ABatchItemRequiresItsBatch) {
  open(ui::Request::Insert, "60");
  // A1 comes first and L1 replaces it on the same form, so the batch entry is seen to follow the
  // item rather than the way the form opened.
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
  EXPECT_TRUE(user_.disabled("?MVM:LOTENROINTERNO"));
  EXPECT_FALSE(user_.required("?MVM:LOTENROINTERNO"));
  EXPECT_TRUE(user_.hidden("?MVM:COSTOLOTE"));
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "L1"));
  EXPECT_FALSE(user_.disabled("?MVM:LOTENROINTERNO"));
  EXPECT_TRUE(user_.required("?MVM:LOTENROINTERNO"));
  EXPECT_FALSE(user_.hidden("?MVM:COSTOLOTE"));
  EXPECT_TRUE(user_.disabled("?MVM:COSTOTOTLOTE")) << "the batch costs are shown, not typed";
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "4"));
  ASSERT_TRUE(user_.type("?MVM:COSTO", "2.5"));
  ASSERT_TRUE(user_.press("?OK"));
  // The costs are complete here, so the empty batch is the one thing holding the save back.
  EXPECT_EQ(user_.focused(), "?MVM:LOTENROINTERNO");
  EXPECT_EQ(user_.title(), kTitle);
  // A batch not of the item opens the batch list, which offers the item's.
  ASSERT_TRUE(user_.type("?MVM:LOTENROINTERNO", "OTRO"));
  ASSERT_TRUE(user_.waitWindow("Lotes del Articulo"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?MVM:LOTENROINTERNO"), "LOTE-1");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(value("SELECT LOTENROINTERNO FROM MVM"), "LOTE-1");
  // The batch costs take the line's own: 2.5 per unit and 2.5 x 4 = 10 in total.
  EXPECT_EQ(numbers("SELECT COSTO, COSTO_TOTAL, COSTOLOTE, COSTOTOTLOTE FROM MVM"),
            (std::vector<double>{2.5, 10, 2.5, 10}));
}

TEST_P(FrmMVMTest, ASaveStampsTheLine) {
  open(ui::Request::Insert, "60");
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "1"));
  ASSERT_TRUE(user_.type("?MVM:COSTO", "1"));
  // The time of the line, typed, is its chronology written as digits.
  ASSERT_TRUE(user_.type("?LOC:HORA", "10:30:00"));
  EXPECT_EQ(user_.text("?LOC:HORA"), "10:30:00");
  // value() gives the entry's raw content where text() gives it as displayed, "10:30:00". The
  // chronology has to match the raw one, on screen and in the row.
  const std::string time = user_.value("?LOC:HORA");
  EXPECT_EQ(user_.text("?MVM:CRONOLOGIA"), time);
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(value("SELECT CRONOLOGIA FROM MVM"), time);
  const auto saved = row("SELECT COMPANIA, BODEGA, CNSMVI, DOCTO, TRANS, ANO, MES, IDTERCERO, MNJ_CONVENIO, "
                         "USUARIO, DIA FROM MVM");
  // Apart from the user and the "N" for no agreement, these repeat what primeHeader() put in the
  // buffer; the day "05" comes from the header's date of 5 March.
  EXPECT_EQ(saved, (std::vector<std::string>{"EMP1", "01", "7", "D-7", "60", "2024", "03", "P-1", "N", "ana",
                                             "05"}));
  const std::int32_t line = newestLine();
  // A HORA of 1 serves as a marker: if it is still there after a change, the line was not stamped
  // again.
  exec("UPDATE MVM SET HORA = 1, FECHA = NULL");

  struct Case {
    const char* user;
    bool stamped;
  };
  // The order counts. "ana" saved the line, so her change keeps the stamp; once "beto" has changed
  // it the line is his, and a change by "ana" after that would be one by another user.
  for (const Case& c : {Case{"ana", false}, Case{"beto", true}}) {
    SCOPED_TRACE(c.user);
    GLO::USUARIO.set(c.user);
    open(ui::Request::Change, "60", line);
    ASSERT_TRUE(user_.type("?MVM:COSTO", "2"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(value("SELECT USUARIO FROM MVM"), c.stamped ? "beto" : "ana");
    EXPECT_EQ(value("SELECT HORA FROM MVM") != "1", c.stamped);
  }
}

TEST_P(FrmMVMTest, TheOptionsSettingHidesTheUnitCostAndFreesTheItem) {
  // A saved line to change.
  exec("INSERT INTO MVM (COMPANIA, BODEGA, CNSMVI, TRANS, ANO, MES, ARTICULO, UND, Q_MVMES, COSTO, COSTO_TOTAL, "
       "USUARIO) VALUES ('EMP1', '01', 7, '60', '2024', '03', 'A1', 'UN', 2, 3, 6, 'ana')");
  const std::int32_t line = newestLine();
  struct Case {
    const char* setting;  // "HABILITAR"
    bool costHidden;
    bool itemLocked;      // in change mode
  };
  // With '0' the cost shows and an existing line keeps its item. With '1' the cost, its prompt and
  // its group are hidden, and the item and its lookup button can be used even in change mode.
  for (const Case& c : {Case{"0", false, true}, Case{"1", true, false}}) {
    SCOPED_TRACE(c.setting);
    exec("DELETE FROM VSV WHERE IDVARIABLE = 'HABILITAR'");
    exec(std::string("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('HABILITAR', '', 'Numerica', '") +
         c.setting + "')");
    open(ui::Request::Change, "60", line);
    for (const char* control : {"?Costos", "?MVM:COSTO:Prompt", "?MVM:COSTO"}) {
      EXPECT_EQ(user_.hidden(control), c.costHidden) << control;
    }
    EXPECT_EQ(user_.disabled("?MVM:ARTICULO"), c.itemLocked);
    EXPECT_EQ(user_.disabled("?CallLookup"), c.itemLocked);
    // Cancelled, so both cases open the same stored line.
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(FrmMVMTest, AHeaderWithAnAgreementPrimesTheLine) {
  exec("INSERT INTO CNV (CONVENIO, DESCRIPCION) VALUES ('CV1', 'Convenio uno')");
  exec("INSERT INTO CPTV (CONCEPTO, CONVENIO, DESCRIPCION) VALUES ('C1', 'CV1', 'Concepto uno')");
  exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('PAFD:MNJ_Convenio', '', 'Numerica', '1')");
  // open() does not serve here: the agreement fields must be set after primeHeader() has emptied
  // the header and before the form starts.
  user_.start([] {
    primeHeader("60", "");
    qb40::Buffers& b = qb40::buffers();
    b.MVI.DOCTO = "";
    // The line's check box must come up checked from this value, and the agreement and its concept
    // are copied from the header with it.
    b.MVI.IND_CONVENIO = "F";
    b.MVI.CONVENIO = "CV1";
    b.MVI.CPTCONVENIO = "C1";
    ui::threadState().GlobalRequest = ui::Request::Insert;
    transactions::FrmMVM();
  });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_TRUE(user_.checked("?MVM:MNJ_CONVENIO"));
  EXPECT_EQ(user_.text("?MVM:CONVENIO"), "CV1");
  EXPECT_EQ(user_.text("?MVM:CPTCONVENIO"), "C1");
  EXPECT_TRUE(user_.required("?MVM:CONVENIO"));
  EXPECT_TRUE(user_.required("?MVM:CPTCONVENIO"));
  // Cleared, the agreement fields hide and are no longer required.
  ASSERT_TRUE(user_.press("?MVM:MNJ_CONVENIO"));
  EXPECT_TRUE(user_.hidden("?MVM:CONVENIO"));
  EXPECT_TRUE(user_.hidden("?CallLookup:5"));
  EXPECT_FALSE(user_.required("?MVM:CPTCONVENIO"));
  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "1"));
  ASSERT_TRUE(user_.type("?MVM:COSTO", "1"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // The line follows its own cleared box and not the header, which still names the agreement.
  EXPECT_EQ(value("SELECT MNJ_CONVENIO FROM MVM"), "N");
}

TEST_P(FrmMVMTest, DeleteAndViewLeaveTheStoredLineAsItIs) {
  // A line of three boxes (36 units) and one whose commercial unit is gone.
  exec("INSERT INTO MVM (COMPANIA, BODEGA, CNSMVI, TRANS, ANO, MES, ARTICULO, UND, UNDCIAL, Q_MVMES, COSTO, "
       "COSTO_TOTAL, USUARIO) VALUES ('EMP1', '01', 7, '10', '2024', '03', 'A1', 'UN', 'CAJA', 36, 2, 72, 'ana'), "
       "('EMP1', '01', 7, '10', '2024', '03', 'A1', 'UN', 'BULT', 5, 1, 5, 'ana')");
  const std::int32_t noFactor = newestLine();
  // Both lines come from one INSERT into a table without others, so the line of boxes has the
  // number just before the newest.
  const std::int32_t boxes = noFactor - 1;

  open(ui::Request::View, "10", boxes);
  EXPECT_EQ(user_.status(), "View Record");
  // Shown as 36 / 12 = 3, although a view saves nothing.
  EXPECT_EQ(user_.text("?MVM:Q_MVMES"), "3.00");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // The form set its response on the thread it ran on. A test that needs the response must
  // therefore read it inside the lambda, as the delete below does.
  EXPECT_EQ(ui::threadState().GlobalResponse, ui::Response::None) << "the test thread's own state is untouched";

  open(ui::Request::Delete, "10", noFactor);
  ASSERT_TRUE(user_.press("?OK"));
  // The unit BULT has no row in UNC, so there is no factor, and the form refuses even a delete.
  expectMessage("Factor No definido ", "Verifique Unidades Comerciales", ui::Icon::Information);
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(value("SELECT COUNT(*) FROM MVM"), "2");

  // The delete leaves the line as stored in the buffer for the balances.
  double leftQuantity = -1;
  // leftQuantity is captured by reference and is written only when the form reports completion;
  // otherwise it keeps its -1 and the last check fails. The test may read it only after finish(),
  // when the lambda has ended.
  user_.start([boxes, &leftQuantity] {
    qb40::Buffers& b = qb40::buffers();
    b.MVI = qb40::MVIRecord{};
    b.MVI.COMPANIA = "EMP1";
    b.MVI.BODEGA = "01";
    b.MVI.TRANS = "10";
    b.MVM = qb40::MVMRecord{};
    b.MVM.COMPANIA = "EMP1";
    b.MVM.BODEGA = "01";
    b.MVM.CNSMVI = 7;
    b.MVM.CNSMVM = boxes;
    if (qb40::managers().MVM.fetch("MVMLLAVE") != Level::Benign) return;
    ui::threadState().GlobalRequest = ui::Request::Delete;
    transactions::FrmMVM();
    if (ui::threadState().GlobalResponse == ui::Response::Completed) leftQuantity = b.MVM.Q_MVMES;
  });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.press("?OK"));
  const auto asked = user_.waitMessage();
  ASSERT_TRUE(asked);
  // Deleting asks first, and the line goes only after this Yes.
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(value("SELECT COUNT(*) FROM MVM"), "1");
  // The form showed 3 boxes, but the buffer must hold 36 units again, or the balances would be
  // moved by the wrong quantity.
  EXPECT_DOUBLE_EQ(leftQuantity, 36);
}

// Classifiers: 50 requires the cost centre (structure values), the location
// (hierarchical, values per company) and its child area, and a project
// classifier nobody defined; 60 requires nothing.
class FrmMVMClassifierTest : public FrmMVMTest {
 protected:
  void SetUp() override {
    FrmMVMTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A rule counts for its company and type whatever its warehouse: UBICACION stands under '02'
    // and still applies. The rule of EMP2 for type 60 must not reach EMP1, where 60 is expected to
    // require nothing.
    exec("INSERT INTO TRR (COMPANIA, BODEGA, TRANS, INDICE) VALUES "
         "('EMP1', '01', '50', 'Ccosto'), ('EMP1', '02', '50', 'UBICACION'), ('EMP1', '01', '50', 'area'), "
         "('EMP1', '01', '50', 'Proyecto'), ('EMP2', '01', '60', 'Ccosto')");
    // Proyecto is left out here, so its rule has no definition to rest on. INDCIA 1 marks
    // UBICACION as having values per company, read from DTX instead of DTS.
    exec("INSERT INTO DTR (INDICE, DESCRIPCION, INDCIA) VALUES ('Ccosto', 'Centro de costo', 0), "
         "('UBICACION', 'Ubicacion', 1), ('area', 'Area', 0), ('Seccion', 'Seccion', 0)");
    // INDJERARQUIA '1' on UBICACION is what makes a value of it fill its children; Ccosto has '0'.
    exec("INSERT INTO TRC (COMPANIA, INDICE, DESCRIPCION, INDJERARQUIA) VALUES "
         "('EMP1', 'UBICACION', 'Ubicacion', '1'), ('EMP1', 'Ccosto', 'Centro de costo', '0')");
    exec("INSERT INTO DTS (INDICE, CODIGO, DESCRIPCION) VALUES ('Ccosto', 'CC1', 'Administracion'), "
         "('Ccosto', 'CC2', 'Ventas'), ('area', 'AR1', 'Bodega norte'), ('Seccion', 'SE1', 'Seccion uno')");
    // The same code U1 exists in two companies with different descriptions, so a lookup that
    // forgot the company could show "Otra empresa".
    exec("INSERT INTO DTX (INDICE, CODIGO, COMPANIA, DESCRIPCION) VALUES "
         "('UBICACION', 'U1', 'EMP1', 'Planta uno'), ('UBICACION', 'U1', 'EMP2', 'Otra empresa')");
    // U1 has two children, but only area is a rule of type 50. Seccion is there to prove that a
    // child outside the type's rules stays empty.
    exec("INSERT INTO DTUP (COMPANIA, INDICEPAPA, CODIGOPAPA, INDICEHIJO, CODIGOHIJO) VALUES "
         "('EMP1', 'UBICACION', 'U1', 'area', 'AR1'), ('EMP1', 'UBICACION', 'U1', 'Seccion', 'SE1')");
  }
};

TEST_P(FrmMVMClassifierTest, TheTransactionTypeDecidesWhichClassifiersAreRequired) {
  open(ui::Request::Insert, "60");
  EXPECT_TRUE(user_.disabled("?MVM:CCOSTO")) << "no rules: the sheet stays disabled";
  EXPECT_EQ(user_.text("?PRO:RAZONSOCIAL"), "Proveedor Uno") << "the header's third party, named";
  EXPECT_FALSE(user_.required("?MVM:CCOSTO"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());

  open(ui::Request::Insert, "50");
  struct Case {
    const char* entry;
    bool required;
  };
  // The location's rule is of another warehouse and counts; the project has
  // no definition; the section is no rule of the type.
  for (const Case& c : {Case{"?MVM:CCOSTO", true}, Case{"?MVM:UBICACION", true}, Case{"?MVM:AREA", true},
                        Case{"?MVM:PROYECTO", false}, Case{"?MVM:SECCION", false}, Case{"?MVM:IDTERCERO", false}}) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(user_.required(c.entry), c.required);
    // For these entries the two states go together: what the type requires is open, and what it
    // does not require is disabled.
    EXPECT_EQ(user_.disabled(c.entry), !c.required);
  }
  EXPECT_FALSE(user_.disabled("?Button13"));
  EXPECT_TRUE(user_.disabled("?Button7"));
  ASSERT_TRUE(user_.press("?Cancel"));
}

TEST_P(FrmMVMClassifierTest, ValuesAreCheckedDescribedAndFillTheirChildren) {
  open(ui::Request::Insert, "50");
  // A structure value is described without the company.
  ASSERT_TRUE(user_.type("?MVM:CCOSTO", "CC2"));
  EXPECT_EQ(user_.text("?LOC:DESCCCOSTO"), "Ventas");
  // A value per company, of a hierarchical classifier: its child of the
  // type is filled and described, the other child is left alone.
  ASSERT_TRUE(user_.type("?MVM:UBICACION", "U1"));
  EXPECT_EQ(user_.text("?LOC:DESCUBICACION"), "Planta uno");
  EXPECT_EQ(user_.text("?MVM:AREA"), "AR1");
  EXPECT_EQ(user_.text("?LOC:DESCAREA"), "Bodega norte");
  EXPECT_EQ(user_.text("?MVM:SECCION"), "");
  EXPECT_TRUE(user_.disabled("?MVM:SECCION"));

  // A value that is not the classifier's opens its list; cancelled, the
  // value stays and the focus goes back.
  ASSERT_TRUE(user_.type("?MVM:CCOSTO", "CC9"));
  ASSERT_TRUE(user_.waitWindow("Valores de Estructura"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?MVM:CCOSTO"), "CC9");
  EXPECT_EQ(user_.focused(), "?MVM:CCOSTO");
  // Chosen from the list, the value replaces the typed one.
  ASSERT_TRUE(user_.type("?MVM:CCOSTO", "CC8"));
  ASSERT_TRUE(user_.waitWindow("Valores de Estructura"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitClosed());
  // Row 1 of the list is CC1, which replaces the CC8 that was typed.
  EXPECT_EQ(user_.text("?MVM:CCOSTO"), "CC1");
  EXPECT_EQ(user_.text("?LOC:DESCCCOSTO"), "Administracion");

  // The location's list, cancelled: the value stays, described again, and
  // its children are filled again.
  ASSERT_TRUE(user_.type("?MVM:AREA", ""));
  // The area is required for this type, so a blank one opens the list as an unknown value does.
  // Closing it leaves the area empty, ready to show the refill below.
  ASSERT_TRUE(user_.waitWindow("Valores de Estructura"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Button4"));
  ASSERT_TRUE(user_.waitWindow("Valores de Centro de Distribucion"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?MVM:UBICACION"), "U1");
  EXPECT_EQ(user_.text("?LOC:DESCUBICACION"), "Planta uno");
  // Nothing was chosen in the location's list, yet its value is processed again and puts AR1 back
  // into the emptied area.
  EXPECT_EQ(user_.text("?MVM:AREA"), "AR1");

  ASSERT_TRUE(user_.type("?MVM:ARTICULO", "A1"));
  ASSERT_TRUE(user_.type("?MVM:Q_MVMES", "1"));
  ASSERT_TRUE(user_.type("?MVM:COSTO", "1"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(row("SELECT CCOSTO, UBICACION, AREA, SECCION FROM MVM"),
            (std::vector<std::string>{"CC1", "U1", "AR1", ""}));
}

TEST_P(FrmMVMClassifierTest, AFailedParentLinkQueryIsShownAndTheFormGoesOn) {
  // Only the query for the children fails now; the tables that describe the location are still
  // there.
  exec("DROP TABLE DTUP");
  open(ui::Request::Insert, "50");
  ASSERT_TRUE(user_.type("?MVM:UBICACION", "U1"));
  // Two messages come in a row. The text of this first one is not compared; the second must show
  // the failed statement, which is also put on the clipboard.
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  const auto statement = user_.waitMessage();
  ASSERT_TRUE(statement);
  EXPECT_EQ(statement->text,
            "SELECT * FROM DTUP WHERE DTUP.COMPANIA = 'EMP1' AND DTUP.INDICEPAPA = 'UBICACION' AND "
            "DTUP.CODIGOPAPA = 'U1'");
  EXPECT_EQ(user_.clipboard(), statement->text);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  // The description is found regardless of the failed query, and the form can still be used and
  // cancelled.
  EXPECT_EQ(user_.text("?LOC:DESCUBICACION"), "Planta uno");
  EXPECT_EQ(user_.text("?MVM:AREA"), "") << "no child is filled";
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Cancel"));
}

TEST_P(FrmMVMClassifierTest, TheThirdPartyComesFromTheHeaderWhenRequired) {
  // Type 40 has no other rule, so the third party alone is required of its lines.
  exec("INSERT INTO TRR (COMPANIA, BODEGA, TRANS, INDICE) VALUES ('EMP1', '01', '40', 'TERCERO')");
  exec("INSERT INTO DTR (INDICE, DESCRIPCION, INDCIA) VALUES ('TERCERO', 'Tercero', 0)");
  // Two lines without a third party.
  for (int i = 0; i < 2; ++i) {
    exec("INSERT INTO MVM (COMPANIA, BODEGA, CNSMVI, TRANS, ANO, MES, ARTICULO, UND, Q_MVMES, COSTO, "
         "COSTO_TOTAL, IDTERCERO, USUARIO) VALUES ('EMP1', '01', 7, '40', '2024', '03', 'A1', 'UN', 1, 1, 1, '', "
         "'ana')");
  }
  struct Case {
    const char* header;
    const char* taken;
    const char* name;
  };
  const std::int32_t last = newestLine();
  // P-2 is in PRO and is taken over with its name. NADIE is not, so the line keeps an empty third
  // party instead of a code that does not exist.
  const std::vector<Case> cases{{"P-2", "P-2", "Cliente Dos"}, {"NADIE", "", ""}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.header);
    // Each case opens a line of its own, the newest first and then the one before it, both stored
    // without a third party.
    open(ui::Request::Change, "40", last - static_cast<std::int32_t>(i), c.header);
    EXPECT_TRUE(user_.required("?MVM:IDTERCERO"));
    EXPECT_EQ(user_.text("?MVM:IDTERCERO"), c.taken);
    EXPECT_EQ(user_.text("?PRO:RAZONSOCIAL"), c.name);
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }
}

VELT1_ON_BOTH_ENGINES(FrmMVMTest);
// The derived fixture needs its own instantiation. It runs only the tests declared with its name,
// not those of FrmMVMTest again.
VELT1_ON_BOTH_ENGINES(FrmMVMClassifierTest);

}  // namespace
}  // namespace velt1::test
