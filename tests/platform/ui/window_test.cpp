// A plain window over locals, driven by the scripted user: what its controls
// show, what typing does to the variables, and the properties a procedure
// changes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_user.h"
#include "platform/ui/window_view.h"
#include "support/scripted_user.h"
#include "demo_windows.h"

namespace velt1::test {
namespace {

// Runs the data window and keeps what it returns. result_ is assigned only when runDataWindow
// ends, so a test reads it after cancel() or finish(), and reads the controls through user_ before
// that.
class DataWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_.start([this] { result_ = demo::runDataWindow(); });
    ASSERT_TRUE(user_.waitWindow("Datos de Prueba"));
  }

  // Closes with Cancel and waits for the procedure.
  void cancel() {
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }

  ui::ScriptedUser user_{failTest()};
  demo::DataResult result_;
};

TEST_F(DataWindowTest, ControlsShowTheirVariablesThroughTheirPictures) {
  EXPECT_EQ(user_.title(), "Datos de Prueba");
  EXPECT_EQ(user_.text("?LOC:NOMBRE"), "Ana");
  EXPECT_EQ(user_.text("?LOC:CANTIDAD"), "1,234.50");
  // text() gives what the picture shows, value() what the variable holds: 1,234.50 against 1234.5
  // here, and Proveedor against P in the drop list below.
  EXPECT_EQ(user_.value("?LOC:CANTIDAD"), "1234.5");
  EXPECT_EQ(user_.text("?LOC:FECHA"), "15/03/2024");
  EXPECT_FALSE(user_.checked("?LOC:ACTIVO"));
  // The text of a check box is its label, whatever its state.
  EXPECT_EQ(user_.text("?LOC:ACTIVO"), "Activo");
  EXPECT_EQ(user_.text("?LOC:BUSCARPOR"), "Proveedor");
  EXPECT_EQ(user_.value("?LOC:BUSCARPOR"), "P");
  EXPECT_TRUE(user_.required("?LOC:NOMBRE"));
  EXPECT_FALSE(user_.required("?LOC:CANTIDAD"));
  EXPECT_EQ(user_.focused(), "?LOC:NOMBRE");
  EXPECT_EQ(user_.text("?OK"), "&Aceptar");
  cancel();
}

TEST_F(DataWindowTest, TypedTextReachesTheVariableAndIsAccepted) {
  struct Case {
    std::string control;
    std::string typed;
    std::string shown;
    std::string value;
  };
  // The name is cut at 20 characters, each accented letter counting as one, which leaves a blank
  // at the end. The amount 3.456 is rounded in the variable too, not only on screen. The date is
  // typed day first, so 1/2/2025 is the first of February.
  const Case cases[] = {
      // Shown without the blank that ends the cut text; the variable keeps it.
      {"?LOC:NOMBRE", "Beatriz Ñúñez de la Peña Mayor", "Beatriz Ñúñez de la", "Beatriz Ñúñez de la "},
      {"?LOC:CANTIDAD", "-12.5", "-12.50", "-12.5"},
      {"?LOC:CANTIDAD", "3.456", "3.46", "3.46"},
      {"?LOC:FECHA", "1/2/2025", "01/02/2025", std::to_string(makeDate(2025, 2, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control + " <- " + c.typed);
    ASSERT_TRUE(user_.type(c.control, c.typed));
    EXPECT_EQ(user_.text(c.control), c.shown);
    EXPECT_EQ(user_.value(c.control), c.value);
    // The window writes this text when it takes the accepted event, so it shows that the procedure
    // was told, not just that the variable changed.
    EXPECT_EQ(user_.text("?LOC:RESULTADO"), "Aceptado " + c.control);
    EXPECT_EQ(user_.focused(), c.control);
  }
  cancel();
  // The amount comes from the last ?LOC:CANTIDAD case, so the order of the cases matters. The
  // typed values are returned although the window was cancelled.
  EXPECT_EQ(result_.nombre, "Beatriz Ñúñez de la ");
  EXPECT_DOUBLE_EQ(result_.cantidad, 3.46);
  EXPECT_EQ(result_.fecha, makeDate(2025, 2, 1));
  EXPECT_EQ(result_.response, ui::Response::Cancelled);
}

TEST_F(DataWindowTest, TextThatIsNotAValueOfTheControlIsRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"?LOC:CANTIDAD", "doce"},
      {"?LOC:FECHA", "31/02/2024"},
      {"?LOC:PERSONAS", "21"},
      {"?LOC:PERSONAS", "0"},
      {"?LOC:BUSCARPOR", "Cliente"},
  };
  for (const auto& [control, typed] : cases) {
    SCOPED_TRACE(std::string(control) + " <- " + typed);
    const std::string before = user_.value(control);
    // Typing itself succeeds even when the text is refused. The refusal shows in the unchanged
    // value and in ?LOC:RESULTADO staying empty, as no accepted event arrived.
    ASSERT_TRUE(user_.type(control, typed));
    EXPECT_EQ(user_.value(control), before);
    EXPECT_EQ(user_.text("?LOC:RESULTADO"), "");
  }
  // The highest number accepted: 21 was refused above.
  ASSERT_TRUE(user_.type("?LOC:PERSONAS", "20"));
  EXPECT_EQ(user_.value("?LOC:PERSONAS"), "20");
  cancel();
}

TEST_F(DataWindowTest, CheckBoxAndDropListHoldTheirValues) {
  ASSERT_TRUE(user_.press("?LOC:ACTIVO"));
  EXPECT_TRUE(user_.checked("?LOC:ACTIVO"));
  // This box holds F when ticked and N when not, so the second press below returns N in the
  // result.
  EXPECT_EQ(user_.value("?LOC:ACTIVO"), "F");
  // An entry of the list is matched without regard to case, then shown as the list spells it.
  ASSERT_TRUE(user_.type("?LOC:BUSCARPOR", "documento"));
  EXPECT_EQ(user_.text("?LOC:BUSCARPOR"), "Documento");
  ASSERT_TRUE(user_.press("?LOC:ACTIVO"));
  cancel();
  EXPECT_EQ(result_.activo, "N");
  EXPECT_EQ(result_.buscarPor, "D");
}

// ?Ocultar is a switch: the first press hides the group ?Datos and disables the date, the second
// undoes both. The name counts as hidden through its group, while the date lies outside it.
TEST_F(DataWindowTest, HidingAGroupHidesWhatItHolds) {
  ASSERT_TRUE(user_.press("?Ocultar"));
  EXPECT_TRUE(user_.hidden("?Datos"));
  EXPECT_TRUE(user_.hidden("?LOC:NOMBRE"));
  EXPECT_FALSE(user_.hidden("?LOC:FECHA"));
  EXPECT_TRUE(user_.disabled("?LOC:FECHA"));
  ASSERT_TRUE(user_.press("?Ocultar"));
  EXPECT_FALSE(user_.hidden("?LOC:NOMBRE"));
  EXPECT_FALSE(user_.disabled("?LOC:FECHA"));
  cancel();
}

TEST_F(DataWindowTest, AlertedKeysReachTheProcedureAndEnterPressesTheDefaultButton) {
  // Alt+F11 is not alerted, so the procedure hears nothing, but the key press still moves the
  // focus to the amount, where Alt+F10 later finds it.
  ASSERT_TRUE(user_.pressKey(ui::kAltF11, "?LOC:CANTIDAD"));
  EXPECT_EQ(user_.text("?LOC:RESULTADO"), "");
  ASSERT_TRUE(user_.pressKey(ui::kAltF10));
  EXPECT_EQ(user_.text("?LOC:RESULTADO"), "Alt+F10");
  EXPECT_EQ(user_.focused(), "?LOC:CANTIDAD");
  ASSERT_TRUE(user_.pressKey(ui::kEnterKey));
  // No cancel() here: Enter pressed the default button and that closed the window.
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(result_.response, ui::Response::Completed);
}

TEST_F(DataWindowTest, TheCloseButtonAnswersCancelled) {
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(result_.response, ui::Response::Cancelled);
}

TEST(ScriptedUserRefusals, APersonCannotTypeIntoWhatIsHiddenOrDisabled) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"?LOC:NOMBRE", "no se puede escribir en ?LOC:NOMBRE: está oculto"},
      {"?LOC:FECHA", "no se puede escribir en ?LOC:FECHA: está deshabilitado"},
      {"?NoExiste", "no se puede escribir en ?NoExiste: la ventana 'Datos de Prueba' no tiene ese control"},
  };
  for (const auto& [control, expected] : cases) {
    SCOPED_TRACE(control);
    std::vector<std::string> failures;
    demo::DataResult result;
    {
      // Failures are collected so the expected refusal can be compared by its message. The list
      // and the result are declared outside this block because the user and its procedure write to
      // them until the block ends.
      ui::ScriptedUser user([&](const std::string& m) { failures.push_back(m); });
      user.start([&] { result = demo::runDataWindow(); });
      ASSERT_TRUE(user.waitWindow("Datos de Prueba"));
      ASSERT_TRUE(user.press("?Ocultar"));
      EXPECT_FALSE(user.type(control, "x"));
      // The refusal ended the script and closed the window, so finish() succeeds without a press
      // of ?Cancel and the response is Cancelled.
      EXPECT_TRUE(user.finish());
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], expected);
    EXPECT_EQ(result.response, ui::Response::Cancelled);
  }
}

}  // namespace
}  // namespace velt1::test

namespace velt1::test {
namespace {

// A control on a process-wide text reads the value as it stands and writes
// it whole, cut to the text's width.
TEST(SharedBinding, ReadsAndWritesTheSharedText) {
  Shared<Text<4>> year{Text<4>("2024")};
  const ui::Binding binding(year);
  EXPECT_TRUE(binding.holdsText());
  EXPECT_EQ(ui::plainText(binding.get()), "2024");
  // Changed behind the binding's back: the next get must read the shared text again and not a copy
  // made when the binding was built.
  year.set("2025");
  EXPECT_EQ(ui::plainText(binding.get()), "2025");
  binding.set(db::Value{std::string("199912")});
  EXPECT_EQ(year.get().str(), "1999");
  // A number is stored as its text and replaces all four characters, leaving nothing of 1999.
  binding.set(db::Value{std::int64_t{7}});
  EXPECT_EQ(year.get().str(), "7");
}

}  // namespace
}  // namespace velt1::test
