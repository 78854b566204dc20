// The other kinds of control through the Qt display: tab sheets, option
// groups, spin boxes, texts, groups, progress bars and colours; and the
// clipboard and the wait cursor, which belong to the desktop.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <atomic>

#include <fmt/format.h>

#include "colours.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/control_def.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;

// Opens windows from a procedure thread and works their controls from the test thread through real
// Qt widgets. The procedure loops over window events and writes what it saw to a shared log, and
// the tests wait for those entries, because a click returns before the procedure has handled it.
// The control table, the event loop and the expected log texts must change together. Widgets are
// looked up by control name. One flag, set by the test, lets the procedure leave its simulated
// work.
constexpr ui::Colour kRed = ui::rgb(200, 0, 0);
constexpr ui::Colour kPale = ui::rgb(255, 255, 200);

// Parents are listed before the controls that name them. A control with no name of its own is
// found by its use variable, as in ?LOC:CANTIDAD. The option's choices alternate label and value,
// so Entrada gives E and Salida gives S, and its radio buttons are found with :1 and :2 at the
// end.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Hoja"},
    {.kind = Kind::Tab, .name = "?Tab1", .text = "&General", .parent = "?Hoja"},
    {.kind = Kind::Tab, .name = "?Tab2", .text = "&Otros", .parent = "?Hoja"},
    {.kind = Kind::Prompt, .text = "Cantidad :", .parent = "?Tab1"},
    {.kind = Kind::Spin, .use = "LOC:CANTIDAD", .picture = "@n3", .parent = "?Tab1", .low = 1, .high = 10},
    {.kind = Kind::Option, .text = "Clase", .use = "LOC:CLASE", .choices = "Entrada|#E|Salida|#S", .parent = "?Tab2"},
    {.kind = Kind::Text, .use = "LOC:NOTA", .parent = "?Tab2"},
    {.kind = Kind::Group, .name = "?Grupo", .text = "Totales"},
    {.kind = Kind::String, .name = "?Total", .text = "0", .parent = "?Grupo", .colour = kRed, .background = kPale},
    {.kind = Kind::Progress, .name = "?Avance"},
    {.kind = Kind::Button, .name = "?Copiar", .text = "&Copiar"},
    {.kind = Kind::Button, .name = "?Pegar", .text = "&Pegar"},
    {.kind = Kind::Button, .name = "?Esperar", .text = "&Esperar"},
};
constexpr ui::WindowDef kWindow{.title = "Prueba de Controles", .controls = kControls};

// The three locals are bound to the window by reference to their names, so an entry logged after
// an Accepted event shows the values the controls have already stored. The buttons have branches
// of their own, and other accepted controls reach the general branch, which logs all three values.
void controlsProcedure(Seen& seen, std::atomic<bool>& release) {
  int cantidad = 1;
  std::string clase = "E";
  std::string nota;
  ui::Window window(kWindow, ui::Bindings().local("LOC:CANTIDAD", cantidad).local("LOC:CLASE", clase).local("LOC:NOTA", nota));
  // The bar is filled before the window opens, so its first display already shows 40.
  window.setValue("?Avance", db::Value{std::int64_t{40}});
  window.open();
  ui::Event event;
  while (window.isOpen() && window.nextEvent(event)) {
    // An event need not belong to a control, so a null result is turned into an empty name before
    // the comparisons.
    const ui::Control* c = window.control(event.control);
    const std::string name = c != nullptr ? c->name : "";
    if (event.kind == ui::EventKind::NewSelection && name == "?Hoja") {
      seen.add("tab " + window.control(window.currentTab(event.control))->name);
    } else if (event.kind == ui::EventKind::Accepted && name == "?Copiar") {
      ui::setClipboard("Año 2024 ñ");
      seen.add("copied");
    } else if (event.kind == ui::EventKind::Accepted && name == "?Pegar") {
      seen.add("pasted " + ui::clipboard());
    } else if (event.kind == ui::EventKind::Accepted && name == "?Esperar") {
      {
        // The inner block ends the wait cursor's life before done is logged. Without it the cursor
        // would last until the end of the whole branch.
        ui::WaitCursor busy;
        seen.add("waiting");
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      seen.add("done");
    } else if (event.kind == ui::EventKind::Accepted) {
      seen.add(fmt::format("accepted {} cantidad={} clase={} nota={}", name, cantidad, clase, nota));
    } else if (event.kind == ui::EventKind::CloseWindow) {
      window.close();
    }
  }
}

class FormControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The procedure runs on its own thread and keeps references to seen_ and release_, so the
    // fixture must outlive it.
    screens_.start([this] { controlsProcedure(seen_, release_); });
    window_ = screens_.window(QStringLiteral("Prueba de Controles"));
    ASSERT_NE(window_, nullptr);
  }

  // Members are destroyed in reverse order, so screens_ goes before the flag and the log its
  // procedure uses. Keep it declared after them.
  std::atomic<bool> release_{false};
  Seen seen_;
  QtScreens screens_;
  qt::FormWindow* window_ = nullptr;
};

TEST_F(FormControlsTest, SheetsOptionsSpinsAndTextsGiveTheirValues) {
  auto* sheet = child<QTabWidget>(window_, "?Hoja");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->count(), 2);
  EXPECT_EQ(sheet->tabText(1), QStringLiteral("&Otros"));
  auto* spin = child<QAbstractSpinBox>(window_, "?LOC:CANTIDAD");
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->text().trimmed(), QStringLiteral("1"));
  // One step takes the bound value from 1 to 2. The expected entry still shows the starting E and
  // an empty note, so it also proves the other two were left alone.
  spin->stepUp();
  EXPECT_TRUE(waitFor([&] { return seen_.has("accepted ?LOC:CANTIDAD cantidad=2 clase=E nota="); }));

  sheet->setCurrentIndex(1);
  // The tab change must have reached the procedure before the controls on the second sheet are
  // used.
  ASSERT_TRUE(waitFor([&] { return seen_.has("tab ?Tab2"); })) << fmt::format("{}", fmt::join(seen_.all(), "\n"));
  auto* exit = child<QRadioButton>(window_, "?LOC:CLASE:2");
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(child<QRadioButton>(window_, "?LOC:CLASE:1")->isChecked());
  // The click lands near the left edge, on the indicator; the middle of a wide radio button can
  // lie outside the area that reacts.
  QTest::mouseClick(exit, Qt::LeftButton, {}, QPoint(8, exit->height() / 2));
  EXPECT_TRUE(waitFor([&] { return seen_.has("accepted ?LOC:CLASE cantidad=2 clase=S nota="); }));
  EXPECT_TRUE(exit->isChecked());

  auto* note = child<QPlainTextEdit>(window_, "?LOC:NOTA");
  note->setFocus();
  typeText(note, QStringLiteral("Revisión"));
  // The text is taken when another control is acted on.
  QTest::mouseClick(child<QPushButton>(window_, "?Copiar"), Qt::LeftButton);
  // The accented letter checks that the text keeps its encoding on the way from the widget to the
  // bound string.
  EXPECT_TRUE(waitFor([&] { return seen_.has("accepted ?LOC:NOTA cantidad=2 clase=S nota=Revisión"); }));
}

TEST_F(FormControlsTest, GroupsProgressBarsAndColoursShowAsPublished) {
  EXPECT_EQ(child<QGroupBox>(window_, "?Grupo")->title(), QStringLiteral("Totales"));
  EXPECT_EQ(child<QProgressBar>(window_, "?Avance")->value(), 40);
  auto* total = child<QLabel>(window_, "?Total");
  EXPECT_EQ(total->text(), QStringLiteral("0"));
  EXPECT_EQ(total->palette().color(QPalette::WindowText), qt::qColour(kRed));
  EXPECT_EQ(total->palette().color(QPalette::Window), qt::qColour(kPale));
  // Qt paints a plain label's background from its palette just when autoFillBackground is set, so
  // the right palette colour alone would not be enough.
  EXPECT_TRUE(total->autoFillBackground());
}

TEST_F(FormControlsTest, TheClipboardIsTheDesktopsBothWays) {
  QTest::mouseClick(child<QPushButton>(window_, "?Copiar"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return seen_.has("copied"); }));
  // The desktop clipboard is polled as well, since the log entry comes from the procedure's thread
  // and the clipboard is read on this one.
  EXPECT_TRUE(waitFor([&] { return QApplication::clipboard()->text() == QStringLiteral("Año 2024 ñ"); }));
  // Different text replaces what was copied, so the paste cannot pass by returning the procedure's
  // own earlier value.
  QApplication::clipboard()->setText(QStringLiteral("pegado desde otro programa"));
  QTest::mouseClick(child<QPushButton>(window_, "?Pegar"), Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] { return seen_.has("pasted pegado desde otro programa"); }));
}

TEST_F(FormControlsTest, TheWaitCursorShowsWhileTheProcedureWorks) {
  // Starting with no override cursor shows that the one found later comes from this procedure.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  QTest::mouseClick(child<QPushButton>(window_, "?Esperar"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return QApplication::overrideCursor() != nullptr; }));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The procedure sleeps in a loop until this flag is set, so the cursor can be examined without
  // racing against the work. The flag is atomic because two threads use it.
  release_ = true;
  ASSERT_TRUE(waitFor([&] { return seen_.has("done"); }));
  // The cursor belongs to the desktop's thread, so its removal is waited for separately from the
  // log entry.
  EXPECT_TRUE(waitFor([&] { return QApplication::overrideCursor() == nullptr; }));
}

// The run-time's progress window: its thermometer, its texts and its cancel.
TEST(ProgressWindowOnTheDesktop, ShowsTheThermometerAndCancels) {
  // The log is declared before the screens because the procedure writes to it by reference and
  // must be gone first.
  Seen seen;
  QtScreens screens;
  screens.start([&] {
    ui::Window window(ui::kProgressWindow);
    window.setTitle("Reconstruyendo Saldos");
    window.setValue(ui::kProgressThermometer, db::Value{std::int64_t{45}});
    // The same function makes the expected text below, so this test checks that the text arrives,
    // not how a percentage is written.
    window.setText(ui::kProgressPctText, ui::percentText(45));
    window.setText(ui::kProgressUserString, "Bodega 01");
    window.open();
    ui::Event event;
    while (window.isOpen() && window.nextEvent(event)) {
      if (event.kind == ui::EventKind::Accepted && window.control(event.control)->name == ui::kProgressCancel) {
        seen.add("cancelled");
        window.close();
      }
    }
  });
  qt::FormWindow* window = screens.window(QStringLiteral("Reconstruyendo Saldos"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(child<QProgressBar>(window, "?Progress:Thermometer")->value(), 45);
  EXPECT_EQ(child<QLabel>(window, "?Progress:PctText")->text().toStdString(), ui::percentText(45));
  EXPECT_EQ(child<QLabel>(window, "?Progress:UserString")->text(), QStringLiteral("Bodega 01"));
  QTest::mouseClick(child<QPushButton>(window, "?Progress:Cancel"), Qt::LeftButton);
  // Waiting for the ended count as well shows that the procedure left its event loop after closing
  // the window, not merely that it saw the click.
  EXPECT_TRUE(waitFor([&] { return seen.has("cancelled") && screens.ended() == 1; }));
}

}  // namespace
}  // namespace velt1::test
