// The window procedure frame on small procedures of its three kinds, driven
// through the scripted user on both engines: the rights check, update buttons,
// links and popup menus by rights, control-level security, the documentation
// and security keys, the view rule of the numbered run, failed statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "frame/library.h"
#include "frame/window_frame.h"
#include "frame_windows.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/ui/error_class.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/thread_state.h"
#include "support/database_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

using nuv40::Holder;
using nuv40::Rights;

// These names are the keys under which rights and security codes are stored, and the frame puts
// the same text in NUV::PROCESO.
constexpr std::string_view kBrowse = "Velt1:BrwMVI";
constexpr std::string_view kForm = "Velt1:PrbFrm";
constexpr std::string_view kPlain = "Velt1:PrbWin";
// The order matters: visibleUpdateButtons() keeps it, and its result is compared with whole lists.
const std::vector<std::string> kUpdateButtons{"?Insert:3", "?Change:3", "?Delete:3", "?Insert", "?Change", "?Delete"};
const std::vector<std::string> kFullMenu{"&Insertar", "&Cambiar", "&Borrar"};

class WindowFrameTest : public DatabaseTest {
 protected:
  // The user starts with no rights at all, so each test grants what it needs. APLICACION and
  // CNFOPCION later show up in the caption "VELT1 VERSION 2.1.0", and PROCESO starts blank so that
  // a test can see the frame fill it.
  void SetUp() override {
    if (!setUpTables()) return;
    NUV::USUARIO.set("ana");
    NUV::GRUPO.set("G1");
    NUV::APLICACION.set("VELT1");
    NUV::CNFOPCION.set("2.1.0");
    NUV::PROCESO.set("");
    ASSERT_TRUE(nuv40::addUser("ana", "G1").ok());
    // The trace is shared by the test procedures and outlives a single test, so marks left by an
    // earlier one must be cleared.
    frameTrace().tablesOpened = false;
    frameTrace().beforeOpenRan = false;
    seedHeader("01", "DOC-1");
  }
  // The user is finished first, because a procedure still running would be using the database that
  // the base class is about to take down.
  void TearDown() override {
    user_.finish();
    DatabaseTest::TearDown();
  }

  // In the rights, the first number is insert and the last is view, as the cases "insert only" and
  // "view only" show.
  void grant(std::string_view procedure, Rights rights) {
    ASSERT_TRUE(nuv40::grantRights(Holder::User, "ana", procedure, rights).ok());
  }
  // Storing a code also turns the procedure's security switch on. A test that wants codes with the
  // switch off must turn it off after this call. An empty group makes the code count for every
  // group.
  void code(std::string_view procedure, std::string_view control, std::string_view value,
            std::string_view group = "G1") {
    ASSERT_TRUE(nuv40::setSecuritySwitch("VELT1", procedure, true).ok());
    ASSERT_TRUE(nuv40::setSecurityCode("VELT1", procedure, control, group, value).ok());
  }
  void seedHeader(const std::string& trans, const std::string& docto) {
    exec("INSERT INTO MVI (COMPANIA, BODEGA, ANO, MES, TRANS, DOCTO) VALUES ('EMP1', '01', '2024', '03', '" + trans +
         "', '" + docto + "')");
  }

  void openBrowse() {
    user_.start([] { PrbBrw(); });
    ASSERT_TRUE(user_.waitWindow("Lista de Prueba"));
  }
  // Returns the visible ones in the order of kUpdateButtons, so a case can list its expectation
  // directly.
  std::vector<std::string> visibleUpdateButtons() {
    std::vector<std::string> visible;
    for (const std::string& button : kUpdateButtons) {
      if (!user_.hidden(button)) visible.push_back(button);
    }
    return visible;
  }
  // The predicate accepts at once, so waitUntil serves here only to reach the script state and
  // does not wait for a change. Only windows and messages are copied; every other member of the
  // result keeps its default.
  ui::ScriptState state() {
    ui::ScriptState copy;
    static_cast<ui::ScriptedDisplay&>(user_.display()).waitUntil(std::chrono::steady_clock::now(),
                                                                 [&copy](const ui::ScriptState& s) {
                                                                   copy.windows = s.windows;
                                                                   copy.messages = s.messages;
                                                                   return true;
                                                                 });
    return copy;
  }

  // The marker for a missing row keeps it from being mistaken for an empty value.
  std::string scalar(const std::string& sql) {
    auto rows = conn_->query(sql);
    return rows->next() ? rows->text(0) : std::string("(sin filas)");
  }

  ui::ScriptedUser user_{failTest()};
};

// Nothing is granted, so the user has no rights record for the browse. That differs from a record
// whose rights are all zero, which does open the window.
TEST_P(WindowFrameTest, ARefusedUserNeverSeesTheWindowAndNoTableOpens) {
  ui::Response response = ui::Response::None;
  user_.start([&response] {
    PrbBrw();
    response = ui::threadState().GlobalResponse;
  });
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response, ui::Response::Cancelled);
  EXPECT_FALSE(frameTrace().tablesOpened);
  EXPECT_FALSE(frameTrace().beforeOpenRan);
  const ui::ScriptState seen = state();
  EXPECT_TRUE(seen.windows.empty());
  // The refusal is silent: the caller learns of it only through the Cancelled response.
  EXPECT_TRUE(seen.messages.empty());
  // PROCESO is filled even though the window was refused, so the name must be set no later than
  // the rights check.
  EXPECT_EQ(clip(NUV::PROCESO.get().str()), kBrowse);
}

// ToInsert and ToView open the same form and are told apart by whether its DOCTO field is
// read-only.
enum class Opens { Nothing, ToInsert, ToView };

struct RightsCase {
  const char* name;
  Rights rights;
  std::vector<std::string> visible;  // of the six update buttons
  bool menu;                         // the lists keep their popup menus
  Opens insertKey;                   // what the Insert key on the header list opens
};

TEST_P(WindowFrameTest, RightsDecideButtonsLinksAndMenus) {
  // The view right is not needed for full use, as "all" shows. With a sum of 0 the buttons stay,
  // but what they open is only for viewing. A single missing update right is enough to take the
  // menus from both lists, as "insert only" shows.
  const std::vector<RightsCase> cases{
      {"all", {1, 1, 1, 0}, kUpdateButtons, true, Opens::ToInsert},
      {"sum 0", {0, 0, 0, 0}, kUpdateButtons, false, Opens::ToView},
      {"view only", {0, 0, 0, 1}, {}, false, Opens::Nothing},
      {"insert only", {1, 0, 0, 0}, {"?Insert:3", "?Insert"}, false, Opens::ToInsert},
  };
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same user and procedure are granted again in every round, so a grant has to replace the
    // rights of the round before.
    grant(kBrowse, c.rights);
    // The form gets full rights, so that whatever limits it comes from the rights on the browse.
    grant(kForm, {1, 1, 1, 1});
    openBrowse();
    EXPECT_EQ(visibleUpdateButtons(), c.visible);
    EXPECT_EQ(user_.menu("?Browse:1"), c.menu ? kFullMenu : std::vector<std::string>{});
    EXPECT_EQ(user_.menu("?List"), c.menu ? kFullMenu : std::vector<std::string>{});
    ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
    // The key is sent to the list itself and not to a button, which tests the link between the
    // two.
    ASSERT_TRUE(user_.pressKey(ui::kInsertKey, "?Browse:1"));
    if (c.insertKey != Opens::Nothing) {
      ASSERT_TRUE(user_.waitWindow("Formulario de Prueba"));
      EXPECT_EQ(user_.readOnly("?MVI:DOCTO"), c.insertKey == Opens::ToView);
      ASSERT_TRUE(user_.press("?Cancel"));
      ASSERT_TRUE(user_.waitClosed());
    }
    // For Opens::Nothing this is the actual check: the list is still the window on top.
    EXPECT_EQ(user_.title(), "Lista de Prueba");
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(WindowFrameTest, WithRightsSumZeroEveryRunOpensItsProcedureToView) {
  grant(kBrowse, {0, 0, 0, 0});
  grant(kForm, {1, 1, 1, 1});
  openBrowse();
  ASSERT_TRUE(user_.press("?Insert:3"));
  ASSERT_TRUE(user_.waitWindow("Formulario de Prueba"));
  EXPECT_TRUE(user_.readOnly("?MVI:DOCTO"));
  // OK is pressed rather than Cancel to show that accepting a form opened to view writes nothing;
  // the count below stays at the one seeded header.
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVI"), "1");
}

TEST_P(WindowFrameTest, AWindowOpenedToViewOpensNothing) {
  grant(kBrowse, {1, 1, 1, 1});
  grant(kForm, {1, 1, 1, 1});
  user_.start([] {
    // The request belongs to the thread that runs the procedure, so it is set inside the lambda,
    // just before the call. Rights are full here, which leaves the View request as the only reason
    // for the button to do nothing.
    ui::threadState().GlobalRequest = ui::Request::View;
    PrbBrw();
  });
  ASSERT_TRUE(user_.waitWindow("Lista de Prueba"));
  ASSERT_TRUE(user_.press("?Insert:3"));
  EXPECT_EQ(user_.title(), "Lista de Prueba");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  // The list of windows keeps closed ones too, so a size of 1 proves that no form was shown at any
  // time during the run.
  EXPECT_EQ(state().windows.size(), 1U);
}

struct CodeCase {
  const char* name;
  std::string code;
  std::string group;  // of the stored code: the user's, another, or every group
  bool hidden;
  bool disabled;
};

TEST_P(WindowFrameTest, ControlSecurityCodesInAListWindow) {
  // The first character selects the mode and the second the effect. In a list window "1" applies
  // while "2" and "3" do not; then "D" in either case disables, and "X" or a blank hides. A code
  // stored for another group has no effect on the user.
  const std::vector<CodeCase> cases{
      {"1d disables", "1d", "G1", false, true},
      {"1D disables", "1D", "G1", false, true},
      {"1X hides", "1X", "G1", true, false},
      {"1 blank hides", "1 ", "G1", true, false},
      {"for every group", "1X", "", true, false},
      {"another group's code", "1X", "G2", false, false},
      {"2D outside change", "2D", "G1", false, false},
      {"other first character", "3X", "G1", false, false},
  };
  grant(kBrowse, {1, 1, 1, 1});
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Codes are stored by group, so without this the one for every group would still hide the
    // button in the later case for group G2.
    exec("DELETE FROM NSC");
    code(kBrowse, "?Refrescar", c.code, c.group);
    openBrowse();
    EXPECT_EQ(user_.hidden("?Refrescar"), c.hidden);
    EXPECT_EQ(user_.disabled("?Refrescar"), c.disabled);
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(WindowFrameTest, CodesDoNothingWhileTheSwitchIsOff) {
  grant(kBrowse, {1, 1, 1, 1});
  code(kBrowse, "?Refrescar", "1X");
  // This has to follow code(), which turns the switch on.
  ASSERT_TRUE(nuv40::setSecuritySwitch("VELT1", kBrowse, false).ok());
  openBrowse();
  EXPECT_FALSE(user_.hidden("?Refrescar"));
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(WindowFrameTest, AHiddenUpdateButtonLosesItsLinkAndTheMenus) {
  grant(kBrowse, {1, 1, 1, 1});
  grant(kForm, {1, 1, 1, 1});
  // The rights are full, so the hidden button alone must bring about what a missing insert right
  // would: no Insert key on the list and no popup menu on either list.
  code(kBrowse, "?Insert:3", "1X");
  openBrowse();
  EXPECT_TRUE(user_.hidden("?Insert:3"));
  EXPECT_TRUE(user_.menu("?Browse:1").empty());
  EXPECT_TRUE(user_.menu("?List").empty());
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.pressKey(ui::kInsertKey, "?Browse:1"));
  EXPECT_EQ(user_.title(), "Lista de Prueba");
  // The change button still answers.
  ASSERT_TRUE(user_.press("?Change:3"));
  ASSERT_TRUE(user_.waitWindow("Formulario de Prueba"));
  EXPECT_EQ(user_.text("?MVI:DOCTO"), "DOC-1");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(WindowFrameTest, ChangeModeCodesInAForm) {
  // A blank after "2" has no effect in change mode, although a blank after "1" hides the control
  // in a list window.
  const std::vector<CodeCase> cases{
      {"2D in change disables", "2D", "G1", false, true},
      {"2 blank in change does nothing", "2 ", "G1", false, false},
  };
  grant(kBrowse, {1, 1, 1, 1});
  grant(kForm, {1, 1, 1, 1});
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases store their code under the same procedure, control and group, so the second
    // replaces the first and nothing has to be deleted between rounds.
    code(kForm, "?MVI:DOCTO", c.code, c.group);
    openBrowse();
    ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
    ASSERT_TRUE(user_.press("?Change:3"));
    ASSERT_TRUE(user_.waitWindow("Formulario de Prueba"));
    EXPECT_EQ(user_.disabled("?MVI:DOCTO"), c.disabled);
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.waitClosed());
    // The same code leaves the form alone when it inserts.
    ASSERT_TRUE(user_.press("?Insert:3"));
    ASSERT_TRUE(user_.waitWindow("Formulario de Prueba"));
    EXPECT_FALSE(user_.disabled("?MVI:DOCTO"));
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.waitClosed());
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(WindowFrameTest, AltF12AsksAndCancelDoesNothing) {
  grant(kBrowse, {1, 1, 1, 1});
  // With the editor's own procedure granted, only the Cancel answer can be what keeps it from
  // opening.
  grant("NUV045", {1, 1, 1, 1});
  openBrowse();
  ASSERT_TRUE(user_.pressKey(ui::kAltF12));
  const auto asked = user_.waitMessage();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->text, "Define Seguridad en VELT1\n para el Procedimiento :\n ? Velt1:BrwMVI");
  EXPECT_EQ(asked->caption, "VELT1 VERSION 2.1.0");
  EXPECT_EQ(asked->icon, ui::Icon::Exclamation);
  EXPECT_EQ(asked->buttons, ui::kButtonYes | ui::kButtonCancel);
  // Cancel is the default, so confirming without a choice does not open the editor.
  EXPECT_EQ(asked->defaultButton, ui::kButtonCancel);
  ASSERT_TRUE(user_.answer(ui::kButtonCancel));
  EXPECT_EQ(user_.title(), "Lista de Prueba");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(state().windows.size(), 1U);
}

TEST_P(WindowFrameTest, AltF12YesWithTheEditorRefusedShowsNothing) {
  // NUV045 is left without rights on purpose, so the editor is refused after the Yes.
  grant(kBrowse, {1, 1, 1, 1});
  openBrowse();
  ASSERT_TRUE(user_.pressKey(ui::kAltF12));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  EXPECT_EQ(user_.title(), "Lista de Prueba");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  const ui::ScriptState seen = state();
  EXPECT_EQ(seen.windows.size(), 1U);
  // The one message is the question itself; the refused editor adds neither a message nor a
  // window.
  EXPECT_EQ(seen.messages.size(), 1U);
}

TEST_P(WindowFrameTest, AltF12YesHandsTheEditorTheControlsInOrderEvenWithTheSwitchOff) {
  grant(kBrowse, {1, 1, 1, 1});
  grant("NUV045", {1, 1, 1, 1});
  openBrowse();
  ASSERT_TRUE(user_.pressKey(ui::kAltF12));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.waitWindow("Seguridad por Procedimiento"));
  // The switch is not turned on in this test, so the editor must get its controls without it. Only
  // the buttons are expected, in this exact order, and not the two lists.
  std::vector<std::string> names;
  for (const auto& row : user_.rows("?Controles")) names.push_back(row.at(0));
  EXPECT_EQ(names, (std::vector<std::string>{"?Select:2", "?Insert:3", "?Change:3", "?Delete:3", "?Refrescar",
                                             "?Insert", "?Change", "?Delete", "?Close"}));
  EXPECT_EQ(user_.text("?Proceso"), kBrowse);
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(WindowFrameTest, AltF11CallsTheDocumentationByItsFileName) {
  grant(kBrowse, {1, 1, 1, 1});
  openBrowse();
  ASSERT_TRUE(user_.pressKey(ui::kAltF11));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  // The documentation is looked up under the process name with the colon turned into an
  // underscore, "Velt1_BrwMVI".
  EXPECT_NE(shown->text.find("Velt1_BrwMVI"), std::string::npos) << shown->text;
  // The message is answered with its own default button, so the test does not depend on which
  // buttons it has.
  ASSERT_TRUE(user_.answer(shown->defaultButton));
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(WindowFrameTest, AFailedStatementGoesToTheClipboardAndStops) {
  grant(kPlain, {1, 1, 1, 1});
  user_.start([] { PrbWin(); });
  ASSERT_TRUE(user_.waitWindow("Ventana de Prueba"));
  ASSERT_TRUE(user_.press("?Consultar"));
  const auto stop = user_.waitMessage();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->icon, ui::Icon::Stop);
  const std::string statement(PrbWinWindow::kBadStatement);
  // The message puts its own text first and the statement last after a blank, whereas the
  // clipboard must hold the bare statement, ready to paste.
  EXPECT_TRUE(stop->text.ends_with(" " + statement)) << stop->text;
  EXPECT_EQ(user_.clipboard(), statement);
  // Ignore carries on: the window stays open and still has to be closed by the user.
  ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  EXPECT_EQ(user_.title(), "Ventana de Prueba");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(WindowFrameTest, EndingAtTheStopMessageRollsTheBatchBackAndCancels) {
  grant(kPlain, {1, 1, 1, 1});
  ui::Response response = ui::Response::None;
  user_.start([&response] {
    PrbWin();
    response = ui::threadState().GlobalResponse;
  });
  ASSERT_TRUE(user_.waitWindow("Ventana de Prueba"));
  ASSERT_TRUE(user_.press("?Grabar"));
  ASSERT_TRUE(user_.waitMessage());
  // Abort ends the procedure by itself, so finish() follows without any press on Close. The empty
  // WDUM table then shows that nothing of the batch was kept.
  ASSERT_TRUE(user_.answer(ui::kButtonAbort));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response, ui::Response::Cancelled);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM WDUM"), "0");
}

VELT1_ON_BOTH_ENGINES(WindowFrameTest);

}  // namespace
}  // namespace velt1::test
