// The transaction header form through the scripted user on both engines:
// fields switched by the transaction type and the agreement setting, the
// date-in-period check, coded entries and their lookups, and what a save
// writes (the header number above all).
#include "transactions/FrmMVI.h"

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

// Drives the header form through its window and then reads MVI to see what a save left there. The
// fixture seeds one period, three transaction types and one third party, the rows behind the
// literals the tests expect. open() hands the scripted user a lambda that primes the record
// buffer, sets the request and runs the form, while the test body types, presses and answers
// messages. Settings in VSV and number series in GCSS are written before the open() that should
// see them, and a test that opens the form again calls finish() on the earlier run first.
constexpr std::string_view kTitle = "Registro Control del Movimiento de Inventarios";

class FrmMVITest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or a fatal assertion in the base SetUp() returns from that function alone, so it has
    // to be tested here before exec() is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The only period, 2024/03. Both bounds belong to it: the tests save on 1 and 31 March and are
    // refused one day to either side.
    exec("INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, DESCRIPCION, F_INI, F_FIN) VALUES ('EMP1', '01', '2024', "
         "'03', 'Marzo', " + dateLiteral(2024, 3, 1) + ", " + dateLiteral(2024, 3, 31) + ")");
    // Type 01 carries '1' in both IND_PRV and INDCNS, and the tests expect it to require a
    // document and third party and to draw its number from the series. Type 03 carries neither and
    // is expected to do neither.
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, IND_PRV, INDCNS) VALUES "
         "('EMP1', '01', 'Entrada por compra', '01', '1', '1'), ('EMP1', '02', 'Salida', '02', '', ''), "
         "('EMP1', '03', 'Ajuste', '01', '0', '')");
    exec("INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('P-1', 'Proveedor Uno')");
  }

  void variable(const std::string& name, const std::string& value) {
    // Removed first, so that setting the same name twice in a test leaves one row with the last
    // value.
    exec("DELETE FROM VSV WHERE IDVARIABLE = '" + name + "'");
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('" + name + "', '', 'Numerica', '" + value +
         "')");
  }

  // The form on a new header of the browse's period, or on header `number`.
  void open(ui::Request request, std::int32_t number = 0) {
    // Captured by value because open() returns as soon as the window shows, while the lambda is
    // still running the form.
    user_.start([request, number] {
      qb40::Buffers& b = qb40::buffers();
      // An empty record, so that nothing from an earlier header reaches the form.
      b.MVI = qb40::MVIRecord{};
      if (number != 0) {
        b.MVI.COMPANIA = "EMP1";
        b.MVI.BODEGA = "01";
        b.MVI.CNSMVI = number;
        // When the header is not found the form is not started, so the waitWindow() below fails
        // instead of testing a blank header.
        if (qb40::managers().MVI.fetch("MVILLAVE") != Level::Benign) return;
      } else {
        b.MVI.COMPANIA = "EMP1";
        b.MVI.BODEGA = "01";
        b.MVI.ANO = "2024";
        b.MVI.MES = "03";
      }
      ui::threadState().GlobalRequest = request;
      transactions::FrmMVI();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Fills a new header that can be saved as it is.
  void fillEntry() {
    ASSERT_TRUE(user_.type("?MVI:TRANS", "01"));
    ASSERT_TRUE(user_.type("?MVI:F_TRANS", "15.03.2024"));
    ASSERT_TRUE(user_.type("?MVI:DOCTO", "FAC-9"));
    ASSERT_TRUE(user_.type("?MVI:IDTERCERO", "P-1"));
  }

  ui::ScriptedUser user_{failTest()};
};

// Types 01 and 03 are entered on the same open form, so the second half shows that the switch is
// undone and not merely that the fields start disabled.
TEST_P(FrmMVITest, TheTransactionTypeSwitchesDocumentAndThirdParty) {
  open(ui::Request::Insert);
  EXPECT_EQ(user_.status(), "Insertando Movimiento");
  EXPECT_TRUE(user_.disabled("?MVI:DOCTO"));
  EXPECT_TRUE(user_.disabled("?CallLookup:6"));
  EXPECT_FALSE(user_.required("?MVI:IDTERCERO"));
  ASSERT_TRUE(user_.type("?MVI:TRANS", "01"));
  EXPECT_EQ(user_.text("?TRA:DESCRIPCION"), "Entrada por compra");
  EXPECT_FALSE(user_.disabled("?MVI:DOCTO"));
  EXPECT_FALSE(user_.disabled("?MVI:IDTERCERO:Prompt"));
  EXPECT_TRUE(user_.required("?MVI:DOCTO"));
  EXPECT_TRUE(user_.required("?MVI:IDTERCERO"));
  ASSERT_TRUE(user_.type("?MVI:TRANS", "03"));
  EXPECT_TRUE(user_.disabled("?MVI:DOCTO"));
  EXPECT_FALSE(user_.required("?MVI:DOCTO"));
  ASSERT_TRUE(user_.press("?Cancel"));
}

// The first form runs without the setting, the second with it at '1'; even then the agreement
// fields stay hidden until the check box is pressed.
TEST_P(FrmMVITest, AgreementFieldsFollowTheSettingAndTheCheckBox) {
  open(ui::Request::Insert);
  for (const char* control : {"?MVI:IND_CONVENIO", "?MVI:CONVENIO", "?CallLookup", "?MVI:CPTCONVENIO"}) {
    EXPECT_TRUE(user_.hidden(control)) << control;
  }
  EXPECT_FALSE(user_.hidden("?Convenio"));
  EXPECT_FALSE(user_.required("?MVI:CONVENIO"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());

  variable("PAFD:MNJ_Convenio", "1");
  open(ui::Request::Insert);
  EXPECT_FALSE(user_.hidden("?MVI:IND_CONVENIO"));
  EXPECT_TRUE(user_.hidden("?MVI:CONVENIO"));
  ASSERT_TRUE(user_.press("?MVI:IND_CONVENIO"));
  EXPECT_FALSE(user_.hidden("?MVI:CONVENIO"));
  EXPECT_FALSE(user_.hidden("?CallLookup:2"));
  EXPECT_TRUE(user_.required("?MVI:CONVENIO"));
  EXPECT_TRUE(user_.required("?MVI:CPTCONVENIO"));
  // The second press clears the box. The requirement must go together with the fields, or a save
  // would wait for an entry the user cannot see.
  ASSERT_TRUE(user_.press("?MVI:IND_CONVENIO"));
  EXPECT_TRUE(user_.hidden("?MVI:CPTCONVENIO"));
  EXPECT_FALSE(user_.required("?MVI:CPTCONVENIO"));
  ASSERT_TRUE(user_.press("?Cancel"));
}

TEST_P(FrmMVITest, OnlyDatesOfThePeriodAreSaved) {
  struct Case {
    const char* date;
    bool saved;
  };
  // The days next to the period and its two edges: 2024 is a leap year, so 29 February directly
  // precedes 1 March.
  const std::vector<Case> cases{{"29.02.2024", false}, {"01.04.2024", false}, {"01.03.2024", true},
                                {"31.03.2024", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    open(ui::Request::Insert);
    fillEntry();
    // Replaces the 15.03.2024 that fillEntry() typed, leaving the date as the one thing that
    // differs between cases.
    ASSERT_TRUE(user_.type("?MVI:F_TRANS", c.date));
    if (!c.saved) {
      const auto shown = user_.waitMessage();
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->text, "Fecha No esta en el Período");
      EXPECT_EQ(shown->caption, "Verificación");
      EXPECT_EQ(shown->icon, ui::Icon::Information);
      ASSERT_TRUE(user_.answer(ui::kButtonOk));
      EXPECT_EQ(user_.focused(), "?MVI:F_TRANS");
      // OK with the refused date still in the entry must bring the same message again and leave
      // the form open, so the check cannot be passed by ignoring it once.
      ASSERT_TRUE(user_.press("?OK"));
      ASSERT_TRUE(user_.waitMessage());
      ASSERT_TRUE(user_.answer(ui::kButtonOk));
      EXPECT_EQ(user_.title(), kTitle);
      ASSERT_TRUE(user_.press("?Cancel"));
    } else {
      ASSERT_TRUE(user_.press("?OK"));
    }
    ASSERT_TRUE(user_.finish());
  }
  // Rows pile up over the loop: two of the four dates are saved, and the two refused forms were
  // cancelled.
  EXPECT_EQ(firstRow("SELECT COUNT(*) FROM MVI"), (std::vector<std::string>{"2"}));
}

TEST_P(FrmMVITest, ASavedHeaderCarriesTheUserGroupAndDay) {
  open(ui::Request::Insert);
  fillEntry();
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  const auto saved = firstRow("SELECT CNSMVI, TRANS, DOCTO, IDTERCERO, USUARIO, GRUPOUS, DIA FROM MVI");
  ASSERT_EQ(saved.size(), 7U);
  // The database picks the number here, so the test asks only that it is not 0.
  EXPECT_NE(saved[0], "0");
  EXPECT_EQ(std::vector<std::string>(saved.begin() + 1, saved.end()),
            (std::vector<std::string>{"01", "FAC-9", "P-1", "ana", "G1", "15"}));

  // A change keeps the number, user and group and takes the new day.
  GLO::USUARIO.set("beto");
  open(ui::Request::Change, std::stoi(saved[0]));
  EXPECT_EQ(user_.status(), "Cambiando Movimiento");
  EXPECT_EQ(user_.text("?PRO:RAZONSOCIAL"), "Proveedor Uno");
  ASSERT_TRUE(user_.type("?MVI:F_TRANS", "07.03.2024"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // The user is "beto" by now, so "ana" in the row shows that a change does not stamp the header
  // again. The day follows the new date, with its leading zero.
  EXPECT_EQ(firstRow("SELECT CNSMVI, USUARIO, GRUPOUS, DIA FROM MVI"),
            (std::vector<std::string>{saved[0], "ana", "G1", "07"}));
}

TEST_P(FrmMVITest, HeaderNumbers) {
  struct Case {
    const char* name;
    std::string numbering;  // "Mvm:Consecutivo"
    std::string trans;
    int series;             // last number of the series MVM; -1 none
    bool warned;
    std::string number;     // "db": the database's
  };
  // A series at 500 gives 501. A series at 0 gives 1, which header 1 already has, so the form
  // warns and the database numbers the header, just as when the series is missing.
  const std::vector<Case> cases{
      {"numbering off", "0", "01", 500, false, "db"},
      {"type not numbered", "1", "03", 500, false, "db"},
      {"from the series", "1", "01", 500, false, "501"},
      {"series missing", "1", "01", -1, true, "db"},
      {"number used", "1", "01", 0, true, "db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM VSV");
    exec("DELETE FROM GCSS");
    variable("Mvm:Consecutivo", c.numbering);
    if (c.series >= 0) {
      exec("INSERT INTO GCSS (COMPANIA, PREFIJO, CONSECUTIVO, LIMITE) VALUES ('EMP1', 'MVM', " +
           std::to_string(c.series) + ", 0)");
    }
    // Header 1 exists, so "number used" draws a number already taken.
    if (firstRow("SELECT COUNT(*) FROM MVI WHERE CNSMVI = 1") == std::vector<std::string>{"0"}) {
      qb40::MVIRecord& header = qb40::buffers().MVI;
      header = qb40::MVIRecord{};
      header.CNSMVI = 1;
      header.COMPANIA = "EMP1";
      header.BODEGA = "01";
      // A type that no case enters, so the query by type below cannot return this header in place
      // of the one just saved.
      header.TRANS = "02";
      ASSERT_EQ(qb40::managers().MVI.insert(), Level::Benign);
    }
    open(ui::Request::Insert);
    ASSERT_TRUE(user_.type("?MVI:TRANS", c.trans));
    ASSERT_TRUE(user_.type("?MVI:F_TRANS", "15.03.2024"));
    // Type 03 leaves the document disabled, so these entries are typed for 01 alone.
    if (c.trans == "01") {
      ASSERT_TRUE(user_.type("?MVI:DOCTO", "FAC-1"));
      ASSERT_TRUE(user_.type("?MVI:IDTERCERO", "P-1"));
    }
    ASSERT_TRUE(user_.press("?OK"));
    if (c.warned) {
      const auto shown = user_.waitMessage();
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->text, "Revise Consecutivos para Prefijo MVM");
      EXPECT_EQ(shown->caption, " Revise GCSP");
      EXPECT_EQ(shown->icon, ui::Icon::Exclamation);
      ASSERT_TRUE(user_.answer(ui::kButtonOk));
    }
    ASSERT_TRUE(user_.finish());
    const auto newest = firstRow("SELECT CNSMVI FROM MVI WHERE TRANS = '" + c.trans + "' ORDER BY CNSMVI DESC");
    ASSERT_EQ(newest.size(), 1U);
    if (c.number == "db") {
      EXPECT_NE(newest[0], "0");
      EXPECT_NE(newest[0], "501");
    } else {
      EXPECT_EQ(newest[0], c.number);
    }
    // Keeps header 1 for the "number used" case and clears the rest, so the next case finds only
    // its own header.
    exec("DELETE FROM MVI WHERE CNSMVI <> 1");
  }
}

TEST_P(FrmMVITest, AnUnknownCodeOpensItsLookup) {
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?MVI:TRANS", "09"));
  ASSERT_TRUE(user_.waitWindow("Tipos de Transaccion"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  // Waits until the lookup is gone; the texts read next belong to the form beneath it.
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?MVI:TRANS"), "01");
  EXPECT_EQ(user_.text("?TRA:DESCRIPCION"), "Entrada por compra");

  ASSERT_TRUE(user_.type("?MVI:IDTERCERO", "NADIE"));
  ASSERT_TRUE(user_.waitWindow("Terceros"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?MVI:IDTERCERO"), "NADIE");
  EXPECT_EQ(user_.focused(), "?MVI:IDTERCERO");

  // A blank code that is not required is taken without a lookup.
  ASSERT_TRUE(user_.type("?MVI:TRANS", ""));
  // The form's own title shows that no lookup has opened on top.
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Cancel"));
}

TEST_P(FrmMVITest, TheCalendarPicksTheDateAndChecksIt) {
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?MVI:F_TRANS", "15.03.2024"));
  ASSERT_TRUE(user_.press("?Button17"));
  ASSERT_TRUE(user_.waitWindow("Calendario"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?MVI:F_TRANS"), "15.03.2024");

  ASSERT_TRUE(user_.press("?Button17"));
  ASSERT_TRUE(user_.waitWindow("Calendario"));
  ASSERT_TRUE(user_.chooseRow("?Dias", 20));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?MVI:F_TRANS"), "20.03.2024");

  // A date picked outside the period is refused as a typed one is.
  ASSERT_TRUE(user_.press("?Button17"));
  ASSERT_TRUE(user_.waitWindow("Calendario"));
  // One month on from March, row 1 of the days is 1 April, just past the period's end.
  ASSERT_TRUE(user_.press("?Siguiente"));
  ASSERT_TRUE(user_.chooseRow("?Dias", 1));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  const auto refused = user_.waitMessage();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text, "Fecha No esta en el Período");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.focused(), "?MVI:F_TRANS");
  ASSERT_TRUE(user_.press("?Cancel"));
}

// The TEST_P bodies run only once their suite is instantiated, here for both engines.
VELT1_ON_BOTH_ENGINES(FrmMVITest);

}  // namespace
}  // namespace velt1::test
