// The vehicle request header form through the scripted user on both
// engines: the priming and numbering of a new request, pending requests
// saved again, the refusal of an empty series, the employee and vehicle
// lookups, the optional vehicle without a group, and deleting.
#include "requests/FrmPAFVec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "requests/request_globals.h"
#include "requests/request_keys.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// The trailing blank belongs to the title; the comparisons with user_.title() are exact and fail
// without it.
constexpr std::string_view kTitle = "Registro de Solicitudes de Salida ";

class FrmPAFVecTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // F1 is stored with trailing blanks in both names, so the expected "Juan Perez" shows that the
    // parts are trimmed before they are joined.
    exec("INSERT INTO FUN (IDFUNCIONARIO, NOMBRE, APELLIDO) VALUES ('F1', 'Juan  ', 'Perez  '), "
         "('F2', 'Lucia', 'Gomez')");
    // ETIQUETA_n names the column CAMPO_n of the WAD rows in the same group; the row below follows
    // this order.
    exec("INSERT INTO PLT (GRUPO, DESCRIPCION, ETIQUETA_1, ETIQUETA_2, ETIQUETA_3, ETIQUETA_4, ETIQUETA_5, "
         "ETIQUETA_6, ETIQUETA_7, ETIQUETA_8) VALUES ('VEHIC', 'Vehiculos', 'Conductor', 'Nomconductor', "
         "'Distribuidor', 'Nomdistribuidor', 'Placa', 'Fletes', 'Factura', 'Carga Maxima')");
    // The one vehicle of the group, with CAMPO_7 left empty so that a test can see an empty
    // attribute replace a typed one.
    exec("INSERT INTO WAD (GRUPO, CODIGO, CAMPO_1, CAMPO_2, CAMPO_3, CAMPO_4, CAMPO_5, CAMPO_6, CAMPO_7, CAMPO_8) "
         "VALUES ('VEHIC', 'V01', '79123456', 'Juan Perez', 'D-01', 'Transportes Andes', 'TKM-451', 'Destino', "
         "'', '8000')");
    // This setting ties the form to group VEHIC. Removing it is how a test makes the vehicle
    // optional.
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES "
         "('Tge:PafIDNAVEGACION', 'Numero de Navegacion Vehiculo', 'Alfanumerica', 'VEHIC')");
    // 41 is the last number used, so the next request drawn is 42, shown as 00000042.
    series(41);
  }

  // Replaces the whole series, so it can be called again within a test. A negative value leaves no
  // row at all, which is the empty series case; 0 would still store one.
  void series(int last) {
    exec("DELETE FROM GCSS");
    if (last >= 0) {
      exec("INSERT INTO GCSS (COMPANIA, PREFIJO, CONSECUTIVO, LIMITE) VALUES ('EMP1', 'PAF', " +
           std::to_string(last) + ", 0)");
    }
  }

  // The date is fixed well in the past, so a save that sets today's date can be told from one that
  // leaves it alone.
  void storeRequest(const std::string& cnspaf, const std::string& tramite, const std::string& pedido) {
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, IDNAVEGACION, IDAFILIADO, IDCONTRATANTE, "
         "TIPO, F_PEDIDO) VALUES ('" + cnspaf + "', 'EMP1', '01', '" + pedido + "', '" + tramite +
         "', 'V01', '79123456', 'D-01', 'M', " + dateLiteral(2024, 3, 1) + ")");
  }

  // The form on a new request, or on the stored one.
  void open(ui::Request request, const std::string& cnspaf = {}) {
    user_.start([this, request, cnspaf] {
      // The whole record is blanked first, so that an insert does not start from the values of the
      // request opened before it.
      qb40::buffers().PAF = qb40::PAFRecord{};
      if (request != ui::Request::Insert) {
        qb40::buffers().PAF.CNSPAF = cnspaf;
        // If the stored request cannot be read the form is not opened, and the wait for its title
        // below reports the failure.
        if (qb40::managers().PAF.tryFetch("PAFLLAVE0") != Level::Benign) return;
      }
      ui::threadState().GlobalRequest = request;
      requests::FrmPAFVec();
      response_ = ui::threadState().GlobalResponse;
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  // Picks vehicle V01 through the lookup button.
  void pickVehicle() {
    // The lookup holds a single vehicle, so Select takes V01 without choosing a row. The last wait
    // makes sure the request form is back before the caller goes on.
    ASSERT_TRUE(user_.press("?Button8"));
    ASSERT_TRUE(user_.waitWindow("Datos Adicionales"));
    ASSERT_TRUE(user_.press("?Select"));
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  // Reads the request with the highest key; the tests that use it have one request stored at that
  // point.
  std::string stored(const std::string& columns) {
    return scalar("SELECT " + columns + " FROM PAF ORDER BY CNSPAF DESC");
  }
  std::string lastNumber() { return scalar("SELECT CONSECUTIVO FROM GCSS WHERE PREFIJO = 'PAF'"); }

  // Written at the end of the lambda, so it is read after finish() and not while the form is open.
  ui::Response response_ = ui::Response::None;
};

TEST_P(FrmPAFVecTest, ANewRequestIsPrimedAndNumberedUnlessPending) {
  struct Case {
    const char* name;
    bool ticked;
    // The first holds the expected TRAMITE and PEDIDO joined by a bar, the second the last number
    // of the series after saving.
    std::string tramitePedido, series;
  };
  // Cleared, the request gets state 1, draws 42 and moves the series on. Ticked, it gets state 4,
  // takes the distributor's code D-01 from the vehicle as its PEDIDO and leaves the series at 41.
  const std::vector<Case> cases{
      {"cleared", false, "1|00000042", "42"},
      {"ticked", true, "4|D-01", "41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases must start from no requests and last number 41, or the second would build on the
    // first.
    exec("DELETE FROM PAF");
    series(41);
    open(ui::Request::Insert);
    EXPECT_EQ(user_.status(), "Adicionando Solicitud de Salida");
    EXPECT_EQ(user_.value("?PAF:TRAMITE"), "1");
    EXPECT_FALSE(user_.checked("?PAF:TRAMITE"));
    EXPECT_EQ(user_.value("?PAF:TIPO"), "M");
    EXPECT_EQ(user_.text("?PAF:F_PEDIDO"), format(static_cast<double>(today()), "@d6."));
    EXPECT_TRUE(user_.required("?PAF:IDNAVEGACION"));
    EXPECT_FALSE(user_.hidden("?Button8"));
    // A vehicle is required here, and picking it also fills IDCONTRATANTE with the D-01 that the
    // ticked case expects.
    pickVehicle();
    if (c.ticked) {
      ASSERT_TRUE(user_.press("?PAF:TRAMITE"));
    }
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Completed);
    EXPECT_EQ(stored("TRAMITE || '|' || PEDIDO"), c.tramitePedido);
    EXPECT_EQ(lastNumber(), c.series);
    EXPECT_EQ(stored("USUARIO || '|' || TIPO || '|' || COMPANIA || '|' || BODEGA"), "ana|M|EMP1|01");
    const std::string key = stored("CNSPAF");
    // Looking backwards from position 0 can match at the start alone, so this tests that the key
    // begins with the company.
    EXPECT_EQ(key.rfind("EMP1#", 0), 0U) << key;
    EXPECT_NE(key.find("#01##"), std::string::npos) << key;
  }
}

TEST_P(FrmPAFVecTest, APendingRequestSavedAgainDrawsANewNumber) {
  struct Case {
    const char* name;
    bool clear;
    std::string tramitePedido;
  };
  // Both cases end with number 00000042 in place of D-01. Unlike a new request, a stored pending
  // one draws from the series even when the box stays ticked; just the state differs, 1 or 4.
  const std::vector<Case> cases{
      {"cleared", true, "1|00000042"},
      {"still ticked", false, "4|00000042"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM PAF");
    series(41);
    storeRequest("K1", "4", "D-01");
    open(ui::Request::Change, "K1");
    EXPECT_EQ(user_.status(), "Cambiando Registro de Solicitud");
    EXPECT_TRUE(user_.checked("?PAF:TRAMITE"));
    if (c.clear) {
      ASSERT_TRUE(user_.press("?PAF:TRAMITE"));
    }
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Completed);
    EXPECT_EQ(stored("TRAMITE || '|' || PEDIDO"), c.tramitePedido);
    // The stored date of March 2024 must have become today. Today's literal is sent through the
    // same engine, so both sides have its text form for dates.
    EXPECT_EQ(stored("F_PEDIDO"), scalar("SELECT " + dateLiteral(yearOf(today()), monthOf(today()),
                                                                 dayOf(today()))));
  }
}

TEST_P(FrmPAFVecTest, AnEmptySeriesIsRefusedAndNothingIsWritten) {
  // No series row exists from here to the end of the test, so the change further down is refused
  // for the same reason as the insert.
  series(-1);
  open(ui::Request::Insert);
  pickVehicle();
  ASSERT_TRUE(user_.press("?OK"));
  const auto seen = user_.waitMessage();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text, "Revise Consecutivos para Prefijo PAF");
  EXPECT_EQ(seen->caption, " Revise GCSP");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF"), "0");

  // A pending request changed: the row stays as it was.
  storeRequest("K1", "4", "D-01");
  open(ui::Request::Change, "K1");
  // The typed value gives the refused save something to lose: it must not reach the stored row.
  ASSERT_TRUE(user_.type("?PAF:IDHABITACION", "G-9"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  // storeRequest() leaves IDHABITACION null, and a null would blank the whole joined text, hence
  // the COALESCE. State, PEDIDO and the empty value are those from before the change.
  EXPECT_EQ(stored("TRAMITE || '|' || PEDIDO || '|' || COALESCE(IDHABITACION, '')"), "4|D-01|");
}

TEST_P(FrmPAFVecTest, TheVehicleButtonCopiesSixAttributesAndATypedCodeNone) {
  open(ui::Request::Insert);
  // Typing a valid code is accepted without opening the lookup and copies nothing, so the entries
  // checked next are still empty.
  ASSERT_TRUE(user_.type("?PAF:IDNAVEGACION", "V01"));
  EXPECT_EQ(user_.text("?PAF:IDAFILIADO"), "");
  EXPECT_EQ(user_.text("?WAD:CAMPO_4"), "");
  // Typed before the pick on purpose, so the empty CAMPO_7 has something to overwrite.
  ASSERT_TRUE(user_.type("?PAF:IDMEDICO", "old"));
  pickVehicle();
  EXPECT_EQ(user_.text("?PAF:IDNAVEGACION"), "V01");
  // Fields 1, 2, 3, 5, 6 and 7 go into the request. Fields 4 and 8 are shown from the WAD record
  // and have no copy in it.
  EXPECT_EQ(user_.text("?PAF:IDAFILIADO"), "79123456");
  EXPECT_EQ(user_.text("?PAF:NOMAFILIADO"), "Juan Perez");
  EXPECT_EQ(user_.text("?PAF:IDCONTRATANTE"), "D-01");
  EXPECT_EQ(user_.text("?PAF:IDHABITACION"), "TKM-451");
  EXPECT_EQ(user_.text("?PAF:NOMMEDICO"), "Destino");
  EXPECT_EQ(user_.text("?PAF:IDMEDICO"), "");  // the empty invoice replaces the typed one
  EXPECT_EQ(user_.text("?WAD:CAMPO_4"), "Transportes Andes");
  EXPECT_EQ(user_.text("?WAD:CAMPO_8"), "8000");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(FrmPAFVecTest, EmployeesGiveTheirNamesAndABlankCodeBlanksIt) {
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?PAF:COD_PIDIO", "F1"));
  EXPECT_EQ(user_.text("?PAF:NOM_PIDIO"), "Juan Perez");
  // ZZ matches no employee, which opens the lookup. Closing it without a choice keeps the typed
  // code and puts the focus back on that entry.
  ASSERT_TRUE(user_.type("?PAF:COD_ENTREGA", "ZZ"));
  ASSERT_TRUE(user_.waitWindow("Funcionarios"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.focused(), "?PAF:COD_ENTREGA");
  EXPECT_EQ(user_.text("?PAF:COD_ENTREGA"), "ZZ");
  ASSERT_TRUE(user_.type("?PAF:COD_ENTREGA", "F2"));
  EXPECT_EQ(user_.text("?PAF:NOM_ENTREGA"), "Lucia Gomez");
  // A blank code is not treated as unknown: it clears the name, and no lookup comes up to stand in
  // the way of the Cancel that follows.
  ASSERT_TRUE(user_.type("?PAF:COD_PIDIO", ""));
  EXPECT_EQ(user_.text("?PAF:NOM_PIDIO"), "");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(FrmPAFVecTest, WithoutAVehicleGroupTheVehicleIsOptional) {
  // With no group set there is nothing to look up, so the button is hidden and the save goes
  // through without a vehicle, still drawing number 42.
  exec("DELETE FROM VSV");
  open(ui::Request::Insert);
  EXPECT_FALSE(user_.required("?PAF:IDNAVEGACION"));
  EXPECT_FALSE(user_.required("?PAF:IDAFILIADO"));
  EXPECT_TRUE(user_.hidden("?Button8"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("TRAMITE || '|' || PEDIDO"), "1|00000042");
}

TEST_P(FrmPAFVecTest, AHeaderWithItemsIsNotDeleted) {
  storeRequest("K1", "1", "00000007");
  exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, ESTADO) VALUES ('K1', '   1', 'A1', '1')");
  open(ui::Request::Delete, "K1");
  ASSERT_TRUE(user_.press("?OK"));
  // The refusal is the first message to appear, so the items are looked for before the user is
  // asked to confirm.
  auto seen = user_.waitMessage();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text, "La solicitud tiene items; borre primero sus items");
  EXPECT_EQ(seen->caption, "Revise");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF"), "1");

  // With the items gone, the same request now reaches the delete question, and Yes removes the
  // header.
  exec("DELETE FROM PAFD");
  open(ui::Request::Delete, "K1");
  ASSERT_TRUE(user_.press("?OK"));
  seen = user_.waitMessage();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text, ui::UpdateForm::kDeleteQuestion);
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF"), "0");
}

TEST_P(FrmPAFVecTest, AKeyStoredMeanwhileIsComposedAgainFromTheClock) {
  // Atomic because the form reads the clock through the source below while the test body changes
  // it.
  std::atomic<bool> later{false};
  // The clock stands still at 10:00:00 and moves by one step of its smallest field when later is
  // set, so both keys are known in advance.
  setWallTimeSource([&later] { return WallTime{{2026, 6, 15}, {10, 0, 0, later ? 1 : 0}}; });
  open(ui::Request::Insert);
  // Built from the same parts and the same moment as the key the form primed at opening, so
  // storing it makes the form's key a taken one.
  const std::string primed = requests::composeKey(requests::KeyStyle::Vehicle, "EMP1", GLO::IDSEDE.get().str(), "01",
                                                  makeDate(2026, 6, 15), makeClock(10, 0, 0));
  storeRequest(primed, "1", "00000001");
  // The clock must move before OK; standing still, it would give the taken key again.
  later = true;
  pickVehicle();
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // The source refers to a local variable, so it has to be removed before the test returns.
  setWallTimeSource({});
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF"), "2");
  // The number 42 identifies the form's row. Its key equals the primed one but for the last
  // character, which went from 1 to 2 with the clock's single step.
  EXPECT_EQ(scalar("SELECT CNSPAF FROM PAF WHERE PEDIDO = '00000042'"),
            primed.substr(0, primed.size() - 1) + "2");
}

VELT1_ON_BOTH_ENGINES(FrmPAFVecTest);

}  // namespace
}  // namespace velt1::test
