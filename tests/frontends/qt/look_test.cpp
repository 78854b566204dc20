// Every window of the inventory procedures, opened on the demonstration
// data through the Qt display, read as a clerk would: nothing overlaps,
// prompts stand left of their controls on the same row, no text is
// clipped, the window fits a 1280×800 screen and a disabled entry looks
// disabled. The checks themselves are shown to catch a prompt placed after
// its entry and a palette that hides the disabled look.
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <functional>
#include <string>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "components/qb40/database_setup.h"
#include "components/qb40/globals.h"
#include "dispatch/FrmPAFDDEV.h"
#include "dispatch/FrmPAFDDes.h"
#include "dispatch/FrmPAFDDesVehic.h"
#include "dispatch/FrmPAFDbdg.h"
#include "dispatch/WinConfPAFD.h"
#include "frame/exports.h"
#include "interfaces/qb40.h"
#include "look_checks.h"
#include "platform/core/date_time.h"
#include "platform/ui/thread_state.h"
#include "qt_support.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

struct Screen {
  const char* procedure;
  const char* title;
  ui::Request request = ui::Request::None;
  // Too large for the screen at natural size even with its sheets side by
  // side: the window scrolls.
  bool scrolls = false;
  // Opens the window where its export alone opens none (it needs a period
  // or a request row); empty: the export.
  void (*opener)() = nullptr;
};

// A dispatch window on a new request of the demonstration data, with one
// item of article A003, both read into their buffers as the dispatch browse
// leaves them.
void readDemoRequest() {
  qb40::Buffers& b = qb40::buffers();
  qb40::Managers& m = qb40::managers();
  b.PAF = qb40::PAFRecord{};
  b.PAF.CNSPAF = "LOOK-1";
  if (m.PAF.tryFetch("PAFLLAVE0") != Level::Benign) {
    b.PAF.COMPANIA = "01";
    b.PAF.BODEGA = "01";
    b.PAF.PEDIDO = "00000001";
    b.PAF.F_PEDIDO = makeDate(2026, 6, 15);
    b.PAFD = qb40::PAFDRecord{};
    b.PAFD.CNSPAF = "LOOK-1";
    b.PAFD.ITEM_P = "0001";
    b.PAFD.ARTICULO = "A003";
    b.PAFD.Q_P_SOLICITA = 6;
    b.PAFD.Q_P_APROB_P = 2;
    b.PAFD.UNDCIAL = "LT";
    if (m.PAF.insert() != Level::Benign || m.PAFD.insert() != Level::Benign) return;
  }
  b.PAFD.CNSPAF = "LOOK-1";
  b.PAFD.ITEM_P = "0001";
  if (m.PAFD.tryFetch("PAFDLLAVE0") != Level::Benign) return;
  ui::threadState().GlobalRequest = ui::Request::Change;
}
void openFrmPAFDDes() {
  readDemoRequest();
  dispatch::FrmPAFDDes("2026", "06");
}
void openFrmPAFDbdg() {
  readDemoRequest();
  dispatch::FrmPAFDbdg();
}
void openFrmPAFDDEV() {
  readDemoRequest();
  dispatch::FrmPAFDDEV();
}
void openFrmPAFDDesVehic() {
  readDemoRequest();
  dispatch::FrmPAFDDesVehic();
}
void openWinConfPAFD() {
  readDemoRequest();
  ui::threadState().GlobalRequest = ui::Request::None;
  dispatch::WinConfPAFD("2026", "06");
}

// New windows join this table as they are built.
const Screen kScreens[] = {
    {"VELT1:BRWMVI", "Movimiento de Inventarios "},
    {"VELT1:FRMMVI", "Registro Control del Movimiento de Inventarios", ui::Request::Insert},
    {"VELT1:FRMMVM", "Registro del Movimiento de Inventario", ui::Request::Insert},
    {"VELT1:EXISTART", "Existencia de Articulos"},
    {"VELT1:SLCARTSAI", "Existencias de Artículos Por Bodega", ui::Request::None, true},
    {"VELT1:WINBALANCE", "Balance de Inventarios "},
    {"VELT1:WINCONSUMO", "Consumos de Articulo"},
    {"VELT1:SLCARTCOMSUMO", "Comsumo de Articulos"},
    {"VELT1:SLCMVM", "Movimiento de Inventarios "},
    {"VELT1:FRMRLP", "Actualiza Listas de Precios", ui::Request::Insert},
    {"VELT1:SLCFPF", "Seleccionar Forma de Pago"},
    {"VELT1:BRWCTZV", "Cotizaciones de Ventas"},
    {"VELT1:FRMCTZV", "Registro de Cotizaciones", ui::Request::Insert},
    {"VELT1:FRMCTZI", "Registro de Articulos a Cotizar", ui::Request::Insert},
    {"VELT1:FRMPAF", "Registro de Transcripcion de Solicitudes de Salida", ui::Request::Insert},
    {"VELT1:SLCARTRLP1", "Precios Por  Articulo"},
    {"VELT1:SLCARTRLP", "Precios Por  Articulo"},
    {"VELT1:SLCARTRLPCOM", "Precios Por  Articulo"},
    {"VELT1:SLCARTRLPV", "Precios Por  Articulo"},
    {"VELT1:FRMPAFD", "Registro Items de Salidas", ui::Request::Insert},
    {"VELT1:FRMPAFVEC", "Registro de Solicitudes de Salida ", ui::Request::Insert},
    {"VELT1:SLCPAFD", "Articulos Pendientes"},
    {"VELT1:BRWPAFVEC", "Transcipcion de Solicitudes de Salida"},
    {"VELT1:FRMPAFDVEC", "Registro Items de Salidas", ui::Request::Insert},
    {"VELT1:WINDDEPURARPAF", "Depuracion de Solicitudes "},
    {"VELT1:WINCONFDEPURA", "Confirmar Depuracion de"},
    {"VELT1:SLCPAF", "Despacho de Solicitudes"},
    {"VELT1:WINSLCPAF", "Consultas de Despacho"},
    {"VELT1:WINCLAPAF", "Informes de Despachos"},
    {"VELT1:FRMQCLPAF", "Asignar Clasificacion"},
    {"VELT1:BRWPAF", "Transcipcion de Solicitudes de Salida"},
    {"VELT1:BRWPAFVECANULA", "Anulación de Solicitudes de Salida"},
    {"VELT1:BRWPAFINAC", "Transcipcion de Solicitudes de Salida"},
    {"VELT1:BRWPAFCONVENIO", "Transcipcion de Solicitudes de Salida", ui::Request::Select},
    {"VELT1:BRWPAFDESVEHIC", "Despacho de Solicitudes por Vehiculo", ui::Request::None, true},
    {"VELT1:WINCONFPILVEHIC", "Confirmar Salida"},
    {"VELT1:BRWPAFDEV", "Despacho de Devoluciones"},
    {"VELT1:WINCONFPALDEV", "Confirmar Devolución"},
    // The class library's query window (query_screen.cpp).
    {"PRUEBA:CONSULTA", "Consulta por Ejemplo"},
    {"VELT1:FRMPAFDDES", "Cantidad A Entregar", ui::Request::None, false, &openFrmPAFDDes},
    {"VELT1:FRMPAFDBDG", "Cantidad A Entregar", ui::Request::None, false, &openFrmPAFDbdg},
    {"VELT1:FRMPAFDDEV", "Cantidad a Devolver", ui::Request::None, false, &openFrmPAFDDEV},
    {"VELT1:FRMPAFDDESVEHIC", "Cantidad A Entregar", ui::Request::None, false, &openFrmPAFDDesVehic},
    {"VELT1:WINCONFPAFD", "Confirmar Salida", ui::Request::None, false, &openWinConfPAFD},
    {"VELT1:BRWPAFDES", "Despacho de Solicitudes", ui::Request::None, true},
};

// The demonstration data as of a fixed day, signed on as a user with every
// right in its first company and warehouse.
class LookTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setWallTimeSource([] { return WallTime{{2026, 6, 15}, {10, 0, 0}}; });
    const qb40::InitReport report = qb40::initDatabase(*conn_, true);
    ASSERT_TRUE(report.error.ok()) << report.error.text;
    NUV::USUARIO.set("ana");
    NUV::GRUPO.set("G1");
    NUV::APLICACION.set("VELT1");
    ASSERT_TRUE(nuv40::addUser("ana", "G1").ok());
    ASSERT_TRUE(nuv40::grantRights(nuv40::Holder::User, "ana", "*", {1, 1, 1, 1}).ok());
    GLO::USUARIO.set("ana");
    GLO::GRUPO.set("G1");
    GLO::CIAUSR.set("01");
    GLO::BODEGA.set("01");
    GLO::ANO.set("2026");
    GLO::MES.set("06");
  }
  void TearDown() override {
    setWallTimeSource({});
    DatabaseTest::TearDown();
  }

  // Opens the screen's procedure and answers its window once it has settled.
  qt::FormWindow* open(QtScreens& screens, const Screen& screen) {
    const std::string procedure = screen.procedure;
    const ui::Request request = screen.request;
    if (screen.opener != nullptr) {
      screens.start(screen.opener);
      qt::FormWindow* window = screens.window(QString::fromUtf8(screen.title));
      if (window != nullptr) QTest::qWait(300);
      return window;
    }
    screens.start([procedure, request] {
      if (request != ui::Request::None) {
        // A form opens on the header of a new transaction of the period.
        qb40::Buffers& b = qb40::buffers();
        b.MVI = qb40::MVIRecord{};
        b.MVI.COMPANIA = "01";
        b.MVI.BODEGA = "01";
        b.MVI.ANO = "2026";
        b.MVI.MES = "06";
        b.MVI.CNSMVI = 1;
        b.MVI.TRANS = "01";
        b.MVI.F_TRANS = makeDate(2026, 6, 15);
        b.MVM = qb40::MVMRecord{};
        ui::threadState().GlobalRequest = request;
      }
      frame::findExport(procedure)();
    });
    qt::FormWindow* window = screens.window(QString::fromUtf8(screen.title));
    if (window != nullptr) QTest::qWait(300);
    return window;
  }
};

std::string listed(const std::vector<std::string>& faults) { return fmt::format("{}", fmt::join(faults, "\n")); }

TEST_P(LookTest, EveryWindowReadsAsAWellMadeForm) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.procedure);
    QtScreens screens;
    qt::FormWindow* window = open(screens, screen);
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> faults = lookFaults(*window);
    EXPECT_TRUE(faults.empty()) << listed(faults);
    // Every tab that can be brought to the front reads as well.
    for (QTabWidget* sheet : window->findChildren<QTabWidget*>()) {
      for (int tab = 0; tab < sheet->count(); ++tab) {
        if (!sheet->isVisible() || !sheet->isEnabled() || !sheet->isTabEnabled(tab) || tab == sheet->currentIndex()) {
          continue;
        }
        sheet->setCurrentIndex(tab);
        QTest::qWait(100);
        const std::vector<std::string> onTab = lookFaults(*window);
        EXPECT_TRUE(onTab.empty()) << sheet->tabText(tab).toStdString() << ":\n" << listed(onTab);
      }
    }
    EXPECT_EQ(window->findChild<QScrollArea*>(QStringLiteral("scroll")) != nullptr, screen.scrolls);
  }
}

// The checks catch what they are there for: the prompt of the item entry
// moved to the right of it, and a palette that paints the disabled group as
// the active one.
TEST_P(LookTest, TheChecksCatchAPromptAfterItsEntryAndAHiddenDisabledLook) {
  QtScreens screens;
  qt::FormWindow* window = open(screens, kScreens[1]);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(promptFaults(*window).empty());
  ASSERT_TRUE(disabledLookFaults(*window).empty());

  auto* docto = child<QLineEdit>(window, "?MVI:DOCTO");
  QLabel* prompt = nullptr;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->buddy() == docto) prompt = label;
  }
  ASSERT_NE(prompt, nullptr);
  prompt->setParent(docto->parentWidget());
  prompt->move(docto->geometry().right() + 4, docto->y());
  prompt->show();
  EXPECT_FALSE(promptFaults(*window).empty());

  for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    QPalette flat = edit->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Window, QPalette::WindowText}) {
      flat.setColor(QPalette::Disabled, role, flat.color(QPalette::Active, role));
    }
    edit->setPalette(flat);
  }
  EXPECT_FALSE(disabledLookFaults(*window).empty());
}

VELT1_ON_BOTH_ENGINES(LookTest);

}  // namespace
}  // namespace velt1::test
