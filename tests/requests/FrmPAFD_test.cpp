// The request item form through the scripted user on both engines, opened
// as the request browse opens it (the request in the PAF buffer, the item
// read for a change): the item's number and price, the agreement, the OK
// checks, the quantity left to deliver and the classifiers of the
// warehouse's dispatch transaction.
#include "requests/FrmPAFD.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "interfaces/qb40.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "requests/request_globals.h"
#include "requests/request_keys.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// open() waits for this title, and a test compares it with user_.title() to show that a refusal
// left the form up.
constexpr std::string_view kTitle = "Registro Items de Salidas";

// The form runs in the lambda handed to user_.start() while the test body types, presses and reads
// through user_. Each test therefore ends a form with finish() before it looks at response_ or at
// the saved rows.
class FrmPAFDTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or fatal failure in the base SetUp leaves just that function, so it must be looked
    // for here before SQL is sent to a session that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    // Both flags are globals that outlive a test. They are cleared here and again in TearDown, so
    // a test that sets one to 1 cannot change the OK checks of the next.
    requests::PrecioRequeridoFlag = 0;
    requests::DuplicadoFlag = 0;
    // P1 carries no agreement (IND_CONVENIO N); P2 carries agreement C1 with concept K1. The
    // agreement tests depend on that difference.
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, IND_CONVENIO, CONVENIO, CPTCONVENIO) VALUES "
         "('P1', 'EMP1', '01', 'S-1', 'N', '', ''), ('P2', 'EMP1', '01', 'S-2', 'F', 'C1', 'K1')");
    // A001 has price rows below and A002 has none, which makes A002 the article for the missing
    // price warning.
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES "
         "('EMP1', '01', 'A001', 'Tornillo', 'UND'), ('EMP1', '01', 'A002', 'Arandela', 'UND')");
    // The rows are arranged so that a wrong pick shows. Taking the first row inserted would give
    // 15, and ignoring the warehouse would give 9 from list 00 of warehouse 02. The lowest list of
    // warehouse 01 is 01, with price 12.
    exec("INSERT INTO RLP (CNSRLP, CNSLIP, COMPANIA, BODEGA, LISTA_PRECIOS, CODIGO_USO, CODIGO_ITEM, PRECIO) VALUES "
         "(1, 0, 'EMP1', '01', '02', 'Articulo', 'A001', 15), (2, 0, 'EMP1', '01', '01', 'Articulo', 'A001', 12), "
         "(3, 0, 'EMP1', '02', '00', 'Articulo', 'A001', 9)");
    // T1 is the link to the third party's settings: the price list test stores its VGSD row under
    // this key.
    exec("INSERT INTO CNV (CONVENIO, DESCRIPCION, IDTERCERO) VALUES ('C1', 'Convenio uno', 'T1')");
    exec("INSERT INTO CPTV (CONVENIO, CONCEPTO, DESCRIPCION) VALUES ('C1', 'K1', 'Concepto uno')");
    // Warehouse 01 dispatches with transaction 02; the TRR rows written by rules() are keyed by
    // this same transaction.
    exec("INSERT INTO VSS (BODEGA, TRANSDESPACHO) VALUES ('01', '02')");
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION) VALUES ('EMP1', '02', 'Despacho')");
  }
  void TearDown() override {
    requests::PrecioRequeridoFlag = 0;
    requests::DuplicadoFlag = 0;
    SignedOnTest::TearDown();
  }

  void setting(const std::string& name, const std::string& value) {
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('" + name + "', '', 'Numerica', '" + value +
         "')");
  }
  // Writes the row past the form. What was delivered goes to Q_P_APROB_T, and Q_P_APROB_P starts
  // at 0, so another value found there later was written by the form.
  void item(const std::string& request, const std::string& number, const std::string& article, double quantity,
            double delivered = 0) {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P) VALUES ('" + request +
         "', '" + number + "', '" + article + "', " + std::to_string(quantity) + ", " + std::to_string(delivered) +
         ", 0)");
  }

  // The form on request `cnspaf`; for a change or a view, on its item
  // `number`, read as the browse leaves it.
  void open(ui::Request request, const std::string& cnspaf = "P1", const std::string& number = {},
            bool waitWindow = true) {
    // The arguments are captured by value because open() returns while the form is still running,
    // when references to its parameters would no longer be valid.
    user_.start([this, request, cnspaf, number] {
      qb40::Buffers& b = qb40::buffers();
      qb40::Managers& m = qb40::managers();
      b.PAF.CNSPAF = cnspaf;
      // If the request is not found the lambda ends without opening the form; response_ then keeps
      // its former value and the wait for the window fails.
      if (m.PAF.tryFetch("PAFLLAVE0") != Level::Benign) return;
      // An insert reads no item. For the other requests both parts of the key must be in the
      // buffer before the fetch.
      if (request != ui::Request::Insert) {
        b.PAFD.CNSPAF = cnspaf;
        b.PAFD.ITEM_P = number;
        if (m.PAFD.tryFetch("PAFDLLAVE0") != Level::Benign) return;
      }
      // Request and response travel through ui::threadState(), so one is set and the other read
      // inside the lambda, on the thread that calls the form.
      ui::threadState().GlobalRequest = request;
      requests::FrmPAFD();
      response_ = ui::threadState().GlobalResponse;
    });
    // A caller passes false when a message is expected in place of the form. A failed ASSERT here
    // leaves open() alone: the test is marked failed but its body goes on.
    if (waitWindow) {
      ASSERT_TRUE(user_.waitWindow(kTitle));
    }
  }

  // Gives the item with the lowest key among those that match; the default condition keeps the
  // statement valid when a test has no filter.
  std::string stored(const std::string& columns, const std::string& where = "1 = 1") {
    return scalar("SELECT " + columns + " FROM PAFD WHERE " + where + " ORDER BY CNSPAF, ITEM_P");
  }

  // Atomic because the lambda writes it and the test body reads it. It is not reset by open(), so
  // it is meaningful after finish() and holds the last form's answer until then.
  std::atomic<ui::Response> response_{ui::Response::None};
};

TEST_P(FrmPAFDTest, ANewItemIsNumberedAndPricedFromTheFirstListOfTheWarehouse) {
  open(ui::Request::Insert);
  EXPECT_EQ(user_.status(), "Adicionando Item de Salida");
  EXPECT_EQ(user_.text("?PAF:PEDIDO"), "S-1");
  EXPECT_EQ(user_.text("?PAFD:ITEM_P"), "0001");
  ASSERT_TRUE(user_.type("?PAFD:ARTICULO", "A001"));
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Tornillo");
  EXPECT_EQ(user_.text("?PAFD:PRECIO"), "12.00");
  EXPECT_EQ(user_.text("?PAFD:LISTAPRECIOS"), "01");
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "8"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("ITEM_P || '|' || ARTICULO || '|' || LISTAPRECIOS || '|' || BODEGAENTREGA || '|' || MNJ_CONVENIO"),
            "0001|A001|01|01|N");
  // The price is scaled to whole cents and cast, so both engines return the same text: 12.00
  // becomes 1200. Nothing was delivered yet, so all 8 requested are approved.
  EXPECT_EQ(firstRow("SELECT CAST(PRECIO * 100 AS INTEGER), CAST(Q_P_APROB_P AS INTEGER) FROM PAFD"), (std::vector<std::string>{"1200", "8"}));

  // With 0001 saved, the next insert proposes 0002; cancelling it stores nothing.
  open(ui::Request::Insert);
  EXPECT_EQ(user_.text("?PAFD:ITEM_P"), "0002");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(FrmPAFDTest, ANumberTakenMeanwhileIsDrawnAgain) {
  open(ui::Request::Insert);
  // Checked before the competing row is written: the form must already hold 0001 for the insert
  // below to take the number away from it.
  EXPECT_EQ(user_.text("?PAFD:ITEM_P"), "0001");
  item("P1", "0001", "A002", 3);
  ASSERT_TRUE(user_.type("?PAFD:ARTICULO", "A001"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  // Two rows exist now, so the filter on A001 picks the form's own row, which had to move on to
  // 0002.
  EXPECT_EQ(stored("ITEM_P", "ARTICULO = 'A001'"), "0002");
}

TEST_P(FrmPAFDTest, AFullRequestOpensNoForm) {
  // A single row is enough to fill the request, because what counts is the highest number and not
  // how many items there are: after 9999 no four-digit number is left.
  item("P1", "9999", "A002", 3);
  open(ui::Request::Insert, "P1", {}, false);
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, requests::kTooManyItems);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.finish());
  // The caller still gets a definite answer, Cancelled, although no form was shown.
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD"), "1");
}

TEST_P(FrmPAFDTest, AnAgreementRequestPrimesItsAgreementAndRequiresIt) {
  open(ui::Request::Insert, "P2");
  EXPECT_TRUE(user_.hidden("?PAFD:MNJ_CONVENIO"));
  EXPECT_EQ(user_.text("?PAFD:CONVENIO"), "C1");
  EXPECT_EQ(user_.text("?PAFD:CPTCONVENIO"), "K1");
  for (const char* entry : {"?PAFD:CONVENIO", "?PAFD:CPTCONVENIO"}) {
    EXPECT_FALSE(user_.hidden(entry)) << entry;
    EXPECT_TRUE(user_.required(entry)) << entry;
  }
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());

  // P1 opened straight after P2 shows that neither the visible entries nor their required mark
  // carry over from one opening to the next.
  open(ui::Request::Insert, "P1");
  EXPECT_TRUE(user_.hidden("?PAFD:CONVENIO"));
  EXPECT_FALSE(user_.required("?PAFD:CONVENIO"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

// P1 has no agreement, so the visible, ticked and locked box comes from the two settings alone;
// without them the box is hidden in the P2 test.
TEST_P(FrmPAFDTest, AnAgreementAlwaysAppliedTicksTheBoxForGood) {
  setting("PAFD:MNJ_Convenio", "1");
  setting("PAFD:SIEM_Convenio", "S");
  open(ui::Request::Insert);
  EXPECT_FALSE(user_.hidden("?PAFD:MNJ_CONVENIO"));
  EXPECT_TRUE(user_.checked("?PAFD:MNJ_CONVENIO"));
  EXPECT_TRUE(user_.disabled("?PAFD:MNJ_CONVENIO"));
  EXPECT_TRUE(user_.required("?PAFD:CONVENIO"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(FrmPAFDTest, TheAgreementsThirdPartyRestrictsThePriceList) {
  // The chain is request P2, agreement C1, third party T1, price list 02.
  exec("INSERT INTO VGSD (TEMA, IDVARIABLE, CLAVE, VALOR) VALUES ('Tercero', 'Ter:ListaPrecio', 'T1', '02')");
  open(ui::Request::Insert, "P2");
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow("Precios Por  Articulo"));
  // Row 2 is A001, as the article check further down confirms; by description Arandela stands
  // before Tornillo.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  std::vector<std::string> lists;
  for (const auto& row : user_.rows("?Browse:2")) lists.push_back(trim(row.at(4)));
  // The 1 matches CNSRLP of the row on list 02. Unrestricted, row 2 on list 01 belongs to the same
  // article and warehouse and would be listed too.
  EXPECT_EQ(lists, (std::vector<std::string>{"1"}));
  ASSERT_TRUE(user_.press("?Select:2"));
  // The lookup must be gone before the entries are read, since the names that follow belong to the
  // item form.
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?PAFD:ARTICULO"), "A001");
  // The price is still the first line's, whatever list the third party has.
  EXPECT_EQ(user_.text("?PAFD:PRECIO"), "12.00");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(FrmPAFDTest, AnItemWithoutPriceIsWarnedOfAndSaved) {
  requests::PrecioRequeridoFlag = 1;
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?PAFD:ARTICULO", "A002"));
  ASSERT_TRUE(user_.press("?OK"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "Item sin precio ");
  EXPECT_EQ(shown->caption, "Revise");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  // No second press of OK is needed: answering the warning lets the same save run to its end.
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("ARTICULO"), "A002");
}

TEST_P(FrmPAFDTest, ARepeatedArticleIsRefusedButTheItemItselfIsNot) {
  requests::DuplicadoFlag = 1;
  item("P1", "0001", "A001", 5);
  // The new item gets another number than 0001, so the refusal below comes from the article and
  // not from a clash of keys.
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?PAFD:ARTICULO", "A001"));
  ASSERT_TRUE(user_.press("?OK"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "Articulo ya Registrado ");
  EXPECT_EQ(shown->caption, "Revise");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  // The refusal returns to the form, which is why the test has to cancel it.
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD"), "1");

  // The item keeps its own article A001 with the flag still at 1, so the search for duplicates
  // must leave out the row being changed.
  open(ui::Request::Change, "P1", "0001");
  EXPECT_EQ(user_.status(), "Cambiando Item de Salida");
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "6"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(scalar("SELECT CAST(Q_P_SOLICITA AS INTEGER) FROM PAFD"), "6");

  open(ui::Request::View, "P1", "0001");
  EXPECT_EQ(user_.status(), "View Record");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // OK on a view reports Cancelled. The opening before ended as Completed, so this value can come
  // from the view alone.
  EXPECT_EQ(response_, ui::Response::Cancelled);
}

TEST_P(FrmPAFDTest, OnlyWhatIsLeftToDeliverIsApproved) {
  item("P1", "0001", "A001", 10, 6);
  open(ui::Request::Change, "P1", "0001");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // 10 requested less 6 delivered leaves 4.
  EXPECT_EQ(scalar("SELECT CAST(Q_P_APROB_P AS INTEGER) FROM PAFD"), "4");

  // More delivered than now requested leaves nothing to deliver.
  exec("UPDATE PAFD SET Q_P_SOLICITA = 3");
  open(ui::Request::Change, "P1", "0001");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // 3 less 6 would be -3, which is held at 0. The row had 4 before, so the 0 was written by this
  // save.
  EXPECT_EQ(scalar("SELECT CAST(Q_P_APROB_P AS INTEGER) FROM PAFD"), "0");
}

// The dispatch transaction 02 of warehouse 01 requires the cost centre
// (hierarchical: CC1 links a project and a section), the area (no rule)
// and the project.
class FrmPAFDClassifierTest : public FrmPAFDTest {
 protected:
  // Takes the spelling of the cost centre's code and the hierarchy flag, the two things the tests
  // vary. Call it before open(), once per set of emptied tables, as it adds rows without removing
  // earlier ones.
  void rules(const std::string& costCentre, const std::string& hierarchy) {
    exec("INSERT INTO TRR (COMPANIA, BODEGA, TRANS, INDICE) VALUES ('EMP1', '01', '02', '" + costCentre +
         "'), ('EMP1', '01', '02', 'Area'), ('EMP1', '01', '02', 'Proyecto'), ('EMP1', '01', '02', 'Tercero')");
    // Area gets a TRR row above but no row here, and Seccion the reverse. Each has just half of
    // what makes a classifier required, so both entries stay disabled.
    exec("INSERT INTO DTR (INDICE, DESCRIPCION, INDCIA) VALUES ('" + costCentre +
         "', 'Centro de costo', 0), ('Proyecto', 'Proyecto', 0), ('Seccion', 'Seccion', 0), "
         "('Tercero', 'Tercero', 0)");
    exec("INSERT INTO TRC (COMPANIA, INDICE, DESCRIPCION, INDJERARQUIA) VALUES ('EMP1', '" + costCentre +
         "', 'Centro de costo', '" + hierarchy + "')");
    exec("INSERT INTO DTS (INDICE, CODIGO, DESCRIPCION) VALUES ('" + costCentre +
         "', 'CC1', 'Administracion'), ('Proyecto', 'P1', 'Proyecto uno'), ('Seccion', 'S1', 'Seccion uno')");
    // CC1 is parent of both a project and a section, though the transaction names the project
    // alone; this shows whether a child outside the transaction is filled too.
    exec("INSERT INTO DTUP (COMPANIA, INDICEPAPA, CODIGOPAPA, INDICEHIJO, CODIGOHIJO) VALUES "
         "('EMP1', '" + costCentre + "', 'CC1', 'Proyecto', 'P1'), ('EMP1', '" + costCentre +
         "', 'CC1', 'Seccion', 'S1')");
  }
};

TEST_P(FrmPAFDClassifierTest, TheDispatchTransactionDecidesWhatIsRequired) {
  // The code is stored in three spellings while the entry stays the same, so the form must match
  // it without regard to case.
  for (const char* code : {"Ccosto", "CCOSTO", "ccosto"}) {
    SCOPED_TRACE(code);
    // The passes share one database; without emptying the tables the rows of the spelling before
    // would still be there.
    exec("DELETE FROM TRR");
    exec("DELETE FROM DTR");
    exec("DELETE FROM TRC");
    exec("DELETE FROM DTS");
    exec("DELETE FROM DTUP");
    rules(code, "1");
    open(ui::Request::Insert);
    EXPECT_FALSE(user_.disabled("?PAFD:CCOSTO"));
    EXPECT_TRUE(user_.required("?PAFD:CCOSTO"));
    EXPECT_TRUE(user_.disabled("?PAFD:AREA"));
    EXPECT_FALSE(user_.required("?PAFD:AREA"));
    EXPECT_TRUE(user_.disabled("?PAFD:SECCION"));
    ASSERT_TRUE(user_.type("?PAFD:CCOSTO", "CC1"));
    EXPECT_EQ(user_.text("?LOC:DSCCCOSTO"), "Administracion");
    EXPECT_EQ(user_.text("?PAFD:PROYECTO"), "P1");
    EXPECT_EQ(user_.text("?LOC:DSCPROYECTO"), "Proyecto uno");
    EXPECT_TRUE(user_.required("?PAFD:PROYECTO"));
    // S1 is linked to CC1 just as P1 is, but the section is not in the transaction's rules, so it
    // is left blank.
    EXPECT_EQ(user_.text("?PAFD:SECCION"), "");
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(FrmPAFDClassifierTest, ANonHierarchicalClassifierFillsNoChild) {
  // The parent and child links are the same as in the hierarchical case; the flag 0 alone keeps
  // the project empty.
  rules("Ccosto", "0");
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?PAFD:CCOSTO", "CC1"));
  EXPECT_EQ(user_.text("?PAFD:PROYECTO"), "");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(FrmPAFDClassifierTest, WithoutRulesTheItemIsSavedWithoutClassifiers) {
  open(ui::Request::Insert);
  EXPECT_TRUE(user_.disabled("?PAFD:CCOSTO"));
  ASSERT_TRUE(user_.type("?PAFD:ARTICULO", "A001"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  // In SQL a null joined with || makes the whole text null, so the two empty parts show blank
  // values stored and not nulls.
  EXPECT_EQ(stored("ARTICULO || '|' || CCOSTO || '|' || PROYECTO"), "A001||");
}

}  // namespace

// Parameterised tests run once their suite is instantiated, and a derived fixture is a suite of
// its own, so each needs its line.
VELT1_ON_BOTH_ENGINES(FrmPAFDTest);
VELT1_ON_BOTH_ENGINES(FrmPAFDClassifierTest);

}  // namespace velt1::test
