// The request header form through the scripted user on both engines: what
// a new request is primed and saved with, the series "PAF", the navigation
// number's uniqueness (a failed query refuses the save), the recipient
// after "PAF:ENTREGARA", the patient block and its blocking value, and the
// doctor's name.
#include "requests/FrmPAF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// The window title doubles as the sign that the form is up: open() waits for it before a test
// types anything, and refused() checks it to prove that the form stayed open after a message.
constexpr std::string_view kTitle = "Registro de Transcripcion de Solicitudes de Salida";

// Runs the request form inside user_.start while the test body types, presses and reads the
// controls from outside. A test sets its settings and rows first, calls open(), drives the form to
// its end with "?OK" or "?Cancel", and calls user_.finish() before it looks at response_ or at the
// saved rows. The globals, the fixed clock and the series at 40 from SetUp decide the key, date
// and number that the tests expect.
class FrmPAFTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here. Without this the statements below would run with no usable connection.
    if (IsSkipped() || HasFatalFailure()) return;
    GLO::CIAUSR.set("01");
    GLO::IDSEDE.set("1");
    GLO::BODEGA.set("05");
    // The clock stands still at 7 March 2025, 10:30:15.25, since the request key holds the time
    // down to hundredths of a second and could not be compared otherwise.
    setWallTimeSource([] { return WallTime{{2025, 3, 7}, {10, 30, 15, 25}}; });
    exec("INSERT INTO FUN (IDFUNCIONARIO, NOMBRE, APELLIDO) VALUES ('F1', 'Luis', 'Paz'), ('F2', 'Eva', 'Rios')");
    exec("INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('P1', 'Drogueria Central')");
    series(40);
  }
  // The time source is process-wide, so it is handed back here; left in place, the fixed clock
  // would carry over into later tests.
  void TearDown() override {
    setWallTimeSource({});
    SignedOnTest::TearDown();
  }

  // Leaves one row whose CONSECUTIVO is the last number given out, so series(40) makes the next
  // request 00000041. A negative value leaves the table empty, which is the case where the form
  // cannot number a request.
  void series(int last) {
    exec("DELETE FROM GCSS");
    if (last >= 0) {
      exec("INSERT INTO GCSS (COMPANIA, PREFIJO, CONSECUTIVO, LIMITE) VALUES ('01', 'PAF', " + std::to_string(last) +
           ", 0)");
    }
  }
  // Deletes before it inserts, so a test can call it again with the same name to change a setting
  // between two openings of the form.
  void variable(const std::string& name, const std::string& value) {
    exec("DELETE FROM VSV WHERE IDVARIABLE = '" + name + "'");
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('" + name + "', '', 'Alfanumerica', '" +
         value + "')");
  }
  // The company is the "01" that SetUp signs on with, so only the warehouse and the navigation
  // number decide whether the row clashes with what a test types.
  void storedRequest(const std::string& key, const std::string& warehouse, const std::string& navigation) {
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, IDNAVEGACION, TRAMITE) VALUES ('" + key + "', '01', '" +
         warehouse + "', '" + navigation + "', 'T')");
  }

  // Starts from an empty PAF buffer, or from the stored row when a key is given, because the form
  // works on that shared buffer. If the key is not found the lambda ends without the form, and the
  // wait for the title fails.
  void open(ui::Request request, const std::string& key = {}) {
    // Request and key are captured by value: open() returns while the form is still running, and
    // references to its parameters would dangle by then.
    user_.start([this, request, key] {
      qb40::buffers().PAF = qb40::PAFRecord{};
      if (!key.empty()) {
        qb40::buffers().PAF.CNSPAF = key;
        if (qb40::managers().PAF.fetch("PAFLLAVE0") != Level::Benign) return;
      }
      ui::threadState().GlobalRequest = request;
      requests::FrmPAF();
      // Copied once the form has returned, so response_ holds the new answer only after
      // user_.finish(); before that it still shows the previous opening.
      response_ = ui::threadState().GlobalResponse;
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Presses "Aceptar" and answers the one message it shows.
  void refused(const std::string& text, const std::string& caption) {
    // A fatal assertion here leaves only this helper, not the calling test, which goes on with its
    // next line.
    ASSERT_TRUE(user_.press("?OK"));
    const auto shown = user_.waitMessage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, text);
    EXPECT_EQ(shown->caption, caption);
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
    // The title is read after the message has been answered: a form that closed in spite of the
    // refusal would fail here.
    EXPECT_EQ(user_.title(), kTitle);
  }

  ui::Response response_ = ui::Response::None;
};

// The first "?OK" finds no series and must save nothing. The series is then added while the form
// is still open, and the second "?OK" saves what was typed before the refusal, with no retyping.
TEST_P(FrmPAFTest, ANewRequestIsRegisteredUnderItsKeyAndNumberedFromTheSeries) {
  // Takes away the row that SetUp stored, so that the first save has no series to draw from.
  series(-1);
  open(ui::Request::Insert);
  EXPECT_EQ(user_.status(), "Adicionando Solicitud de Salida");
  EXPECT_EQ(user_.text("?PAF:BODEGA"), "05");
  EXPECT_TRUE(user_.hidden("?PAF:IDAFILIADO"));
  EXPECT_TRUE(user_.hidden("?Button8"));
  EXPECT_FALSE(user_.required("?PAF:IDNAVEGACION"));
  ASSERT_TRUE(user_.type("?PAF:COD_PIDIO", "F1"));
  // The name is put together from NOMBRE and APELLIDO of the FUN row as soon as the code is
  // entered.
  EXPECT_EQ(user_.text("?PAF:NOM_PIDIO"), "Luis Paz");
  ASSERT_TRUE(user_.type("?PAF:COD_ENTREGA", "F2"));
  EXPECT_EQ(user_.text("?PAF:NOM_ENTREGA"), "Eva Rios");
  refused("Revise Consecutivos para Prefijo PAF", " Revise GCSP");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF"), "0");

  series(40);
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  // The key joins company 01, site 1, warehouse 05, the date 20250307 and the time 3781526. The
  // time is counted in hundredths of a second from 1: 10:30:15.25 is 37815.25 seconds, or 3781525
  // hundredths, plus one. PEDIDO is 40 + 1 padded to eight digits.
  EXPECT_EQ(firstRow("SELECT CNSPAF, TRAMITE, TIPO, PEDIDO, ANO, MES, DIA, COMPANIA, BODEGA, USUARIO, COD_PIDIO, "
                     "NOM_ENTREGA FROM PAF"),
            (std::vector<std::string>{"01105202503073781526", "T", "M", "00000041", "2025", "03", "07", "01", "05",
                                      "ana", "F1", "Eva Rios"}));
  EXPECT_EQ(scalar("SELECT CONSECUTIVO FROM GCSS"), "41");
}

// A number must be unique within its warehouse only: NAV-7 is held in 05, where the form works,
// and NAV-8 in 06.
TEST_P(FrmPAFTest, ANavigationNumberHeldInTheWarehouseIsRefused) {
  storedRequest("OTRA05", "05", "NAV-7");
  storedRequest("OTRA06", "06", "NAV-8");
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "NAV-7"));
  refused("Nro de Navegación ya Existe ", " Error");
  EXPECT_EQ(user_.focused(), "?PAF:IDNAVEGACION");
  // A refused save uses up no number of the series.
  EXPECT_EQ(scalar("SELECT CONSECUTIVO FROM GCSS"), "40");
  // Held in another warehouse only: saved.
  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "NAV-8"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF WHERE BODEGA = '05' AND IDNAVEGACION = 'NAV-8'"), "1");

  // A change that keeps its number asks nothing; one to a number held is
  // refused.
  const std::string saved = scalar("SELECT CNSPAF FROM PAF WHERE IDNAVEGACION = 'NAV-8' AND BODEGA = '05'");
  // The row now opened holds NAV-8 itself. Typing NAV-7 and then NAV-8 again shows that the form's
  // own row does not count as a duplicate, while the row OTRA05 still does.
  open(ui::Request::Change, saved);
  EXPECT_EQ(user_.status(), "Cambiando Registro de Solicitud");
  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "NAV-7"));
  refused("Nro de Navegación ya Existe ", " Error");
  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "NAV-8"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
}

TEST_P(FrmPAFTest, AFailedNavigationQueryRefusesTheSave) {
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "NAV-9"));
  // Renamed only once the form is open, so that opening succeeds and the query made on "?OK" is
  // the one that fails.
  exec("ALTER TABLE PAF RENAME COLUMN IDNAVEGACION TO IDNAVEGACION_X");
  ASSERT_TRUE(user_.press("?OK"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  // The duplicate message has the caption " Error"; an empty caption and no icon show that this is
  // another message.
  EXPECT_EQ(shown->caption, "");
  EXPECT_EQ(shown->icon, ui::Icon::None);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  // The column gets its name back before the counts below, which also leaves the table as the test
  // found it.
  exec("ALTER TABLE PAF RENAME COLUMN IDNAVEGACION_X TO IDNAVEGACION");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF"), "0");
  EXPECT_EQ(scalar("SELECT CONSECUTIVO FROM GCSS"), "40");
}

// "P" looks the code up in PRO. "f" finds it in FUN, which is also where the first test finds F2
// without a setting.
TEST_P(FrmPAFTest, TheRecipientFollowsTheDeliverToSetting) {
  struct Case {
    const char* setting;
    const char* code;
    const char* name;
  };
  for (const Case& c : {Case{"P", "P1", "Drogueria Central"}, Case{"f", "F2", "Eva Rios"}}) {
    SCOPED_TRACE(c.setting);
    variable("PAF:ENTREGARA", c.setting);
    open(ui::Request::Insert);
    ASSERT_TRUE(user_.type("?PAF:COD_ENTREGA", c.code));
    EXPECT_EQ(user_.text("?PAF:NOM_ENTREGA"), c.name);
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }
  // An unknown code opens the list; leaving it keeps the focus on the code.
  variable("PAF:ENTREGARA", "P");
  open(ui::Request::Insert);
  // P9 is in neither table, so no name can be filled in.
  ASSERT_TRUE(user_.type("?PAF:COD_ENTREGA", "P9"));
  ASSERT_TRUE(user_.waitWindow("Terceros"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.focused(), "?PAF:COD_ENTREGA");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

// Three settings work together here. PAF:Hide_Ctrl shows the patient block, Tge:PafIDNAVEGACION
// names the group whose WAD rows are looked up by navigation number, and Tge:PafSw names the label
// of the field that blocks a patient.
TEST_P(FrmPAFTest, ABlockedPatientEmptiesTheNavigationAndPatient) {
  variable("PAF:Hide_Ctrl", "1");
  variable("Tge:PafIDNAVEGACION", "HOSP");
  // Each ETIQUETA_n labels the CAMPO_n of the same number in the group's WAD rows. "Switche" is
  // the fourth label, so CAMPO_4 is the blocking field.
  exec("INSERT INTO PLT (GRUPO, DESCRIPCION, ETIQUETA_1, ETIQUETA_2, ETIQUETA_3, ETIQUETA_4) VALUES ('HOSP', "
       "'Hospital', 'Paciente', 'NOMAFILIADO', 'IDCONTRATA', 'Switche')");
  // NAV-1 has "X" in CAMPO_4 and is blocked; NAV-2 has it empty and passes.
  exec("INSERT INTO WAD (GRUPO, CODIGO, CAMPO_1, CAMPO_2, CAMPO_3, CAMPO_4) VALUES "
       "('HOSP', 'NAV-1', '4455', 'Ana Gil', 'EPS Uno', 'X'), ('HOSP', 'NAV-2', '5566', 'Rita Paz', 'EPS Dos', '')");
  variable("Tge:PafSw", "Switche");
  open(ui::Request::Insert);
  EXPECT_FALSE(user_.hidden("?PAF:IDAFILIADO"));
  EXPECT_TRUE(user_.required("?PAF:IDNAVEGACION"));
  // The patient who passes comes first, so that the fields are filled and their later emptying can
  // be seen.
  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "NAV-2"));
  EXPECT_EQ(user_.text("?PAF:IDAFILIADO"), "5566");
  EXPECT_EQ(user_.text("?PAF:NOMAFILIADO"), "Rita Paz");
  EXPECT_EQ(user_.text("?PAF:IDCONTRATANTE"), "EPS Dos");
  EXPECT_EQ(user_.text("?WAD:CAMPO_3"), "EPS Dos");

  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "NAV-1"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "Para este paciente 4455");
  EXPECT_EQ(shown->caption, "No se puede Hacer Solicitud");
  EXPECT_EQ(shown->icon, ui::Icon::Stop);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.text("?PAF:IDNAVEGACION"), "");
  EXPECT_EQ(user_.text("?PAF:IDAFILIADO"), "");
  // The name is not emptied with the code: it is that of NAV-1, which had already replaced "Rita
  // Paz".
  EXPECT_EQ(user_.text("?PAF:NOMAFILIADO"), "Ana Gil");
  EXPECT_EQ(user_.focused(), "?PAF:IDNAVEGACION");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(FrmPAFTest, TheDoctorsNameStaysThatOfTheFirstDoctor) {
  variable("PAF:Hide_Ctrl", "1");
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?PAF:IDMEDICO", "F1"));
  EXPECT_EQ(user_.text("?PAF:NOMMEDICO"), "Luis Paz");
  ASSERT_TRUE(user_.type("?PAF:IDMEDICO", "F2"));
  EXPECT_EQ(user_.text("?PAF:NOMMEDICO"), "Luis Paz");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

// The stored name "viejo" differs from F1's real name, so any new lookup of the recipient shows.
// "?OK" on a view must leave it alone, while a change replaces it on opening, together with the
// old date.
TEST_P(FrmPAFTest, AChangeTakesTodayAndAViewSavesNothing) {
  storedRequest("K1", "05", "");
  exec("UPDATE PAF SET F_PEDIDO = " + dateLiteral(2025, 1, 2) + ", COD_ENTREGA = 'F1', NOM_ENTREGA = 'viejo'");
  open(ui::Request::View, "K1");
  EXPECT_EQ(user_.status(), "View Record");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT NOM_ENTREGA FROM PAF"), "viejo");
  open(ui::Request::Change, "K1");
  EXPECT_EQ(user_.text("?PAF:NOM_ENTREGA"), "Luis Paz");
  EXPECT_EQ(user_.text("?PAF:F_PEDIDO"), "07.03.2025");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // PEDIDO stays empty because a change draws no number from the series; year, month and day
  // follow the fixed clock and not the stored 2 January.
  EXPECT_EQ(firstRow("SELECT ANO, MES, DIA, NOM_ENTREGA, PEDIDO FROM PAF"),
            (std::vector<std::string>{"2025", "03", "07", "Luis Paz", ""}));
}

// The form is opened three times: without a setting the agreement fields are hidden, with
// PAFD:MNJ_Convenio they appear ticked and can be unticked, and with PAFD:SIEM_Convenio added the
// tick is fixed.
TEST_P(FrmPAFTest, AgreementHandlingShowsAndRequiresTheAgreementAndConcept) {
  exec("INSERT INTO CNV (CONVENIO, DESCRIPCION) VALUES ('CV1', 'Convenio uno')");
  exec("INSERT INTO CPTV (CONVENIO, CONCEPTO, DESCRIPCION) VALUES ('CV1', 'C001', 'Consulta'), "
       "('CV1', 'C002', 'Cirugia')");
  open(ui::Request::Insert);
  EXPECT_TRUE(user_.hidden("?PAF:IND_CONVENIO"));
  EXPECT_TRUE(user_.hidden("?PAF:CONVENIO"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());

  variable("PAFD:MNJ_Convenio", "1");
  open(ui::Request::Insert);
  EXPECT_TRUE(user_.checked("?PAF:IND_CONVENIO"));
  EXPECT_FALSE(user_.disabled("?PAF:IND_CONVENIO"));
  EXPECT_TRUE(user_.required("?PAF:CONVENIO"));
  EXPECT_TRUE(user_.required("?PAF:CPTCONVENIO"));
  // The agreement goes in before the concept, since the CPTV rows belong to an agreement.
  ASSERT_TRUE(user_.type("?PAF:CONVENIO", "CV1"));
  // A concept is found by its first four characters and kept as typed.
  ASSERT_TRUE(user_.type("?PAF:CPTCONVENIO", "C001 control"));
  EXPECT_EQ(user_.text("?PAF:CPTCONVENIO"), "C001 control");
  // Otherwise the list opens and the chosen code replaces the text.
  ASSERT_TRUE(user_.type("?PAF:CPTCONVENIO", "C00X"));
  ASSERT_TRUE(user_.waitWindow("Conceptos de Convenio"));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?PAF:CPTCONVENIO").substr(0, 3), "C00");
  // Pressing the ticked box clears it. The agreement must then stop being required as well as
  // vanish, or a hidden empty field would hold up the save.
  ASSERT_TRUE(user_.press("?PAF:IND_CONVENIO"));
  EXPECT_TRUE(user_.hidden("?PAF:CONVENIO"));
  EXPECT_FALSE(user_.required("?PAF:CONVENIO"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());

  // PAFD:MNJ_Convenio is still "1" from above, so this opening tests the two settings together.
  variable("PAFD:SIEM_Convenio", "S");
  open(ui::Request::Insert);
  EXPECT_TRUE(user_.checked("?PAF:IND_CONVENIO"));
  EXPECT_TRUE(user_.disabled("?PAF:IND_CONVENIO"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

// PAF:Hide_Ctrl alone shows the block. With no group set there is nothing to look NAV-3 up in, so
// the number is saved as typed and the patient stays empty.
TEST_P(FrmPAFTest, WithThePatientBlockButNoNavigationGroupNothingIsRequired) {
  variable("PAF:Hide_Ctrl", "1");
  open(ui::Request::Insert);
  EXPECT_FALSE(user_.hidden("?PAF:IDAFILIADO"));
  EXPECT_FALSE(user_.required("?PAF:IDNAVEGACION"));
  EXPECT_FALSE(user_.required("?PAF:IDAFILIADO"));
  EXPECT_TRUE(user_.hidden("?Button8"));
  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "NAV-3"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(firstRow("SELECT IDNAVEGACION, IDAFILIADO FROM PAF"), (std::vector<std::string>{"NAV-3", ""}));
}

// A TEST_P body runs only once its suite is instantiated, which this line does.
VELT1_ON_BOTH_ENGINES(FrmPAFTest);

}  // namespace
}  // namespace velt1::test
