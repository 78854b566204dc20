// Message boxes, the clipboard and the wait cursor, as a person meets them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "demo_windows.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/file_choice.h"
#include "platform/ui/message.h"
#include "platform/ui/scripted_user.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

TEST(MessageBox, TheUserReadsTextCaptionIconAndButtonsExactly) {
  // The request lists text, caption, icon, buttons and default button, in that order. The expected
  // text is written out by hand, so a space after a "|" or at the end of the text must survive. In
  // the first and last cases the pressed button differs from the default, which shows that the
  // result comes from the answer.
  struct Case {
    ui::MessageRequest request;
    std::string text;  // as read: each "|" a line feed
    unsigned press;
  };
  const std::vector<Case> cases = {
      {{"Define Seguridad en VELT1| para el Procedimiento :| ? Velt1:BrwMVI", "VELT1 VERSION 4.0",
        ui::Icon::Exclamation, ui::kButtonYes | ui::kButtonCancel, ui::kButtonCancel},
       "Define Seguridad en VELT1\n para el Procedimiento :\n ? Velt1:BrwMVI",
       ui::kButtonYes},
      {{"Articulo No es Tipo Unico", "", ui::Icon::Exclamation, ui::kButtonOk, ui::kButtonOk},
       "Articulo No es Tipo Unico",
       ui::kButtonOk},
      {{"Factor No definido ", "Verifique Unidades Comerciales", ui::Icon::Information, ui::kButtonOk,
        ui::kButtonOk},
       "Factor No definido ",
       ui::kButtonOk},
      {{"Cantidad a salir 36 mayor que Existencia 20", "aTENCION", ui::Icon::Stop, ui::kButtonOk, ui::kButtonOk},
       "Cantidad a salir 36 mayor que Existencia 20",
       ui::kButtonOk},
      {{"¿Desea Conciliar la Solicitud 15 ?", "Conciliar", ui::Icon::Question, ui::kButtonYes | ui::kButtonNo,
        ui::kButtonNo},
       "¿Desea Conciliar la Solicitud 15 ?",
       ui::kButtonNo},
      {{"Sin icono", "Aviso", ui::Icon::None, ui::kButtonAbort | ui::kButtonIgnore, ui::kButtonIgnore},
       "Sin icono",
       ui::kButtonAbort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Buttons are bits that can be combined, so 0 is none of them and cannot pass for an answer.
    // The variable is declared before the user because the procedure writes to it by reference.
    unsigned pressed = 0;
    ui::ScriptedUser user(failTest());
    user.start([&] { pressed = ui::message(c.request); });
    const auto seen = user.waitMessage();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, c.text);
    EXPECT_EQ(seen->caption, c.request.caption);
    EXPECT_EQ(seen->icon, c.request.icon);
    EXPECT_EQ(seen->buttons, c.request.buttons);
    EXPECT_EQ(seen->defaultButton, c.request.defaultButton);
    ASSERT_TRUE(user.answer(c.press));
    ASSERT_TRUE(user.finish());
    // Read only after finish(), once the procedure has stored its result.
    EXPECT_EQ(pressed, c.press);
  }
}

TEST(MessageBox, TheShortFormDefaultsToTheFirstButton) {
  ui::ScriptedUser user(failTest());
  user.start([] { ui::message("Hecho"); });
  const auto seen = user.waitMessage();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->caption, "");
  EXPECT_EQ(seen->icon, ui::Icon::None);
  EXPECT_EQ(seen->buttons, ui::kButtonOk);
  EXPECT_EQ(seen->defaultButton, ui::kButtonOk);
  ASSERT_TRUE(user.answer(ui::kButtonOk));
  ASSERT_TRUE(user.finish());
}

TEST(MessageBox, WithoutAFrontEndTheDefaultButtonAnswers) {
  // No scripted user exists in this test, so nobody could answer. The call returns the default
  // button, here No, instead of waiting.
  EXPECT_EQ(ui::message("¿Seguro?", "", ui::Icon::Question, ui::kButtonYes | ui::kButtonNo, ui::kButtonNo),
            ui::kButtonNo);
}

TEST(MessageBox, AButtonTheBoxDoesNotOfferIsRefused) {
  std::vector<std::string> failures;
  {
    // The refusal is expected here, so failures are collected in a list instead of failing the
    // test as failTest() would. The block ends the user's life before the list is checked.
    ui::ScriptedUser user([&](const std::string& m) { failures.push_back(m); });
    user.start([] { ui::message("Hecho"); });
    ASSERT_TRUE(user.waitMessage());
    EXPECT_FALSE(user.answer(ui::kButtonYes));
    // The box was never answered, yet finish() still succeeds and brings the procedure to its end.
    EXPECT_TRUE(user.finish());
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], "no se puede responder 2: el mensaje no tiene ese botón");
}

TEST(MessageBox, AWindowWaitingOnAMessageRefusesOtherActions) {
  std::vector<std::string> failures;
  // Declared outside the block so that it outlives the user and can be checked after the procedure
  // has ended.
  demo::DataResult result;
  {
    ui::ScriptedUser user([&](const std::string& m) { failures.push_back(m); });
    user.start([&] { result = demo::runDataWindow(); });
    ASSERT_TRUE(user.waitWindow("Datos de Prueba"));
    ASSERT_TRUE(user.press("?Preguntar"));
    EXPECT_TRUE(user.waitCursor());
    // The press returns false and changes nothing: the message is still in front of the window.
    // The failure text quotes the message with its raw "|", whereas waitMessage() gives it with a
    // line feed.
    EXPECT_FALSE(user.press("?OK"));
    EXPECT_TRUE(user.finish());
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0],
            "no se puede pulsar ?OK: se muestra un mensaje: '¿Guardar los datos?|Se escribirán en el archivo'");
  // Nobody pressed the cancel button: ending the procedure with its message still open counts as
  // cancelling.
  EXPECT_EQ(result.response, ui::Response::Cancelled);
}

TEST(MessageBox, TheAnswerReturnsToTheProcedureAndTheWaitCursorEnds) {
  ui::ScriptedUser user(failTest());
  demo::DataResult result;
  user.start([&] { result = demo::runDataWindow(); });
  ASSERT_TRUE(user.waitWindow("Datos de Prueba"));
  EXPECT_FALSE(user.waitCursor());
  // Two rounds in the same window show that the wait cursor goes on and off each time, and that
  // the procedure can ask again after an answer.
  for (unsigned button : {ui::kButtonYes, ui::kButtonCancel}) {
    ASSERT_TRUE(user.press("?Preguntar"));
    const auto seen = user.waitMessage();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "¿Guardar los datos?\nSe escribirán en el archivo");
    EXPECT_TRUE(user.waitCursor());
    ASSERT_TRUE(user.answer(button));
    // Read straight after answer() with no wait between them, so answer() has to return only once
    // the procedure has acted on the button and is idle again.
    EXPECT_FALSE(user.waitCursor());
    EXPECT_EQ(user.text("?LOC:RESULTADO"), button == ui::kButtonYes ? "Si" : "Cancelar");
  }
  ASSERT_TRUE(user.press("?Cancel"));
  ASSERT_TRUE(user.finish());
}

TEST(Clipboard, WhatAProcedureCopiesIsOnTheFrontEndsClipboard) {
  ui::ScriptedUser user(failTest());
  demo::DataResult result;
  user.start([&] { result = demo::runDataWindow(); });
  ASSERT_TRUE(user.waitWindow("Datos de Prueba"));
  // The letters outside ASCII check that the text reaches the clipboard unchanged.
  ASSERT_TRUE(user.type("?LOC:NOMBRE", "Carlos Ñandú"));
  ASSERT_TRUE(user.press("?Copiar"));
  EXPECT_EQ(user.clipboard(), "Carlos Ñandú");
  ASSERT_TRUE(user.press("?Cancel"));
  ASSERT_TRUE(user.finish());
}

TEST(FileChoice, TheProcedureGetsTheFileThePersonChoseOrNothing) {
  ui::ScriptedUser user(failTest());
  std::vector<std::optional<std::string>> chosen;
  // Given before the procedure starts, since it asks for a file at once. One answer serves one
  // request: the first call gets the path and the second, with no answer left, gets nullopt.
  user.answerFileChoice("/tmp/salida.txt");
  user.start([&] {
    for (int i = 0; i < 2; ++i) chosen.push_back(ui::chooseFile({"Guardar como", "Texto|*.txt", "/tmp", true}));
  });
  ASSERT_TRUE(user.finish());
  EXPECT_EQ(chosen, (std::vector<std::optional<std::string>>{"/tmp/salida.txt", std::nullopt}));
}

TEST(Clipboard, WithoutAFrontEndTheProcessKeepsTheText) {
  // There is no scripted user here, so the text can only come back from what the process itself
  // keeps.
  ui::setClipboard("SELECT * FROM MVF");
  EXPECT_EQ(ui::clipboard(), "SELECT * FROM MVF");
}

}  // namespace
}  // namespace velt1::test
