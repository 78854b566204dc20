// A window of the model through the Qt display: typing and pressing reach
// the procedure as its events, what the procedure changes shows on the
// widgets, keys arrive with the model's codes, and a message box answered
// through its widget returns the button pressed.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <fmt/format.h>

#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .text = "&Nombre :"},
    {.kind = Kind::Entry, .use = "LOC:NOMBRE", .picture = "@s20", .flags = ui::kRequired},
    {.kind = Kind::Check, .text = "Activo", .use = "LOC:ACTIVO", .choices = "S|N"},
    {.kind = Kind::Prompt, .text = "Tipo :"},
    {.kind = Kind::DropList, .use = "LOC:TIPO", .choices = "Uno|#1|Dos|#2"},
    {.kind = Kind::String, .name = "?Aviso", .text = "Listo"},
    {.kind = Kind::Button, .name = "?Ocultar", .text = "&Ocultar"},
    {.kind = Kind::Button, .name = "?Preguntar", .text = "&Preguntar"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
};
constexpr ui::WindowDef kWindow{.title = "Prueba de Ventana", .controls = kControls};

// The procedure: it reports each event with the variables it sees, hides,
// disables and relabels on "?Ocultar", asks on "?Preguntar" and ends on
// "?OK" or a close.
void testProcedure(Seen& seen) {
  std::string nombre;
  std::string activo = "N";
  std::string tipo = "1";
  ui::Window window(kWindow, ui::Bindings().local("LOC:NOMBRE", nombre).local("LOC:ACTIVO", activo).local("LOC:TIPO", tipo));
  for (ui::KeyCode key : {ui::kAltF10, ui::kAltF11, ui::kAltF12, ui::kCtrlApostrophe, ui::kInsertKey}) window.alert(key);
  window.open();
  ui::Event event;
  while (window.nextEvent(event)) {
    const ui::Control* c = window.control(event.control);
    const std::string name = c != nullptr ? c->name : "";
    switch (event.kind) {
      case ui::EventKind::Accepted:
        seen.add(fmt::format("accepted {} nombre={} activo={} tipo={}", name, nombre, activo, tipo));
        if (name == "?Ocultar") {
          window.hide("?LOC:ACTIVO");
          window.disable("?LOC:NOMBRE");
          window.setText("?Aviso", "Campos ocultos");
          window.setRequired("?LOC:NOMBRE", false);
          window.select("?LOC:TIPO");
        } else if (name == "?Preguntar") {
          const unsigned answer = ui::message("¿Grabar el movimiento?", "Confirmación", ui::Icon::Question,
                                              ui::kButtonYes | ui::kButtonNo | ui::kButtonCancel, ui::kButtonNo);
          seen.add(fmt::format("answer {}", answer));
        } else if (name == "?OK") {
          window.close();
        }
        break;
      case ui::EventKind::AlertKey: seen.add(fmt::format("key {} {:#x}", name, event.key)); break;
      case ui::EventKind::CloseWindow:
        seen.add("close");
        window.close();
        break;
      default: break;
    }
    if (!window.isOpen()) break;
  }
}

class FormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens_.start([this] { testProcedure(seen_); });
    window_ = screens_.window(QStringLiteral("Prueba de Ventana"));
    ASSERT_NE(window_, nullptr);
  }

  Seen seen_;  // before the screens: the procedure writes to it until it is joined
  QtScreens screens_;
  qt::FormWindow* window_ = nullptr;
};

TEST_F(FormWindowTest, TypingAndPressingReachTheProcedureAsItsEvents) {
  auto* name = child<QLineEdit>(window_, "?LOC:NOMBRE");
  auto* active = child<QCheckBox>(window_, "?LOC:ACTIVO");
  auto* kind = child<QComboBox>(window_, "?LOC:TIPO");
  ASSERT_TRUE(name && active && kind);
  EXPECT_EQ(kind->currentText(), QStringLiteral("Uno"));
  EXPECT_TRUE(child<QLabel>(window_, "?LOC:NOMBRE:required")->isVisible());

  name->setFocus();
  typeText(name, QStringLiteral("Ñandú Peña"));
  // The typed text goes before the press, though the entry was never left.
  QTest::mouseClick(child<QPushButton>(window_, "?Ocultar"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return seen_.has("accepted ?Ocultar nombre=Ñandú Peña activo=N tipo=1"); }))
      << fmt::format("{}", fmt::join(seen_.all(), "\n"));
  EXPECT_TRUE(seen_.has("accepted ?LOC:NOMBRE nombre=Ñandú Peña activo=N tipo=1"));

  // What the procedure changed shows on the widgets.
  ASSERT_TRUE(waitFor([&] { return active->isHidden(); }));
  EXPECT_FALSE(name->isEnabled());
  EXPECT_EQ(child<QLabel>(window_, "?Aviso")->text(), QStringLiteral("Campos ocultos"));
  EXPECT_FALSE(child<QLabel>(window_, "?LOC:NOMBRE:required")->isVisible());
  // The focus goes where the procedure put it.
  EXPECT_TRUE(waitFor([&] { return window_->focusWidget() == kind; }));

  kind->setFocus();
  kind->setCurrentIndex(1);
  emit kind->activated(1);
  QTest::mouseClick(child<QPushButton>(window_, "?OK"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return screens_.ended() == 1; }));
  EXPECT_TRUE(seen_.has("accepted ?OK nombre=Ñandú Peña activo=N tipo=2"));
}

TEST_F(FormWindowTest, ACheckBoxClickedTakesItsOtherValue) {
  auto* active = child<QCheckBox>(window_, "?LOC:ACTIVO");
  ASSERT_NE(active, nullptr);
  EXPECT_FALSE(active->isChecked());
  // On the box itself: the widget spans the row, wider than box and caption.
  QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(8, active->height() / 2));
  ASSERT_TRUE(waitFor([&] { return seen_.has("accepted ?LOC:ACTIVO nombre= activo=S tipo=1"); }))
      << fmt::format("{}", fmt::join(seen_.all(), "\n"));
  EXPECT_TRUE(active->isChecked());
}

TEST_F(FormWindowTest, KeysArriveWithTheModelsCodes) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* seen;
  };
  const Case cases[] = {
      {Qt::Key_F10, Qt::AltModifier, "key ?LOC:NOMBRE 0x479"},
      {Qt::Key_F11, Qt::AltModifier, "key ?LOC:NOMBRE 0x47a"},
      {Qt::Key_F12, Qt::AltModifier, "key ?LOC:NOMBRE 0x47b"},
      {Qt::Key_Apostrophe, Qt::ControlModifier, "key ?LOC:NOMBRE 0x2de"},
      {Qt::Key_Insert, Qt::NoModifier, "key ?LOC:NOMBRE 0x2d"},
  };
  auto* name = child<QLineEdit>(window_, "?LOC:NOMBRE");
  ASSERT_NE(name, nullptr);
  for (const Case& c : cases) {
    QTest::keyClick(name, c.key, c.modifiers);
    EXPECT_TRUE(waitFor([&] { return seen_.has(c.seen); })) << c.seen;
  }
  // Enter presses the default button, after the typed text.
  QTest::keyClicks(name, QStringLiteral("Ana"));
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_TRUE(waitFor([&] { return seen_.has("accepted ?OK nombre=Ana activo=N tipo=1"); }));
}

TEST_F(FormWindowTest, AMessageBoxAnsweredThroughItsWidgetReturnsThatButton) {
  QTest::mouseClick(child<QPushButton>(window_, "?Preguntar"), Qt::LeftButton);
  QMessageBox* box = screens_.messageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("¿Grabar el movimiento?"));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirmación"));
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  EXPECT_EQ(box->buttons().size(), 3);
  ASSERT_NE(box->defaultButton(), nullptr);
  EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::No);
  // The box sits over the window that asked.
  EXPECT_EQ(box->parentWidget(), window_);
  QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] { return seen_.has(fmt::format("answer {}", unsigned{ui::kButtonCancel})); }));
}

TEST_F(FormWindowTest, ClosingTheWindowAsksTheProcedure) {
  const QPointer<qt::FormWindow> window = window_;
  window->close();
  ASSERT_TRUE(waitFor([&] { return screens_.ended() == 1; }));
  EXPECT_TRUE(seen_.has("close"));
  EXPECT_TRUE(waitFor([&] { return window.isNull() || !window->isVisible(); }));
}

}  // namespace
}  // namespace velt1::test
