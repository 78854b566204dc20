// Field-level security on a price-line form of the test suite with the six
// securable fields of the price lines, through the scripted user on both
// engines: the table switches, the field rules, their order of precedence,
// and their meeting with control-level security and the security editor.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "frame/window_frame.h"
#include "frame_windows.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "support/signed_on_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

using nuv40::FieldSwitches;
using nuv40::Holder;

// The security calls store their settings under this name. It must match the name PrbRLPWindow
// gives its base class, or the settings would miss the form.
constexpr std::string_view kProcedure = "Velt1:PrbRLP";

constexpr ui::ControlDef kPriceControls[] = {
    {.kind = Kind::Prompt, .name = "?RLP:IDENTIFICADOR:PROMPT", .text = "Uso :"},
    {.kind = Kind::Entry, .use = "RLP:IDENTIFICADOR", .picture = "@s20"},
    {.kind = Kind::Prompt, .name = "?RLP:CODIGO_ITEM:PROMPT", .text = "Articulo :"},
    {.kind = Kind::Entry, .use = "RLP:CODIGO_ITEM", .picture = "@s20"},
    {.kind = Kind::Prompt, .name = "?RLP:PRECIO:PROMPT", .text = "&Precio :"},
    {.kind = Kind::Entry, .use = "RLP:PRECIO", .picture = "@n-14.2", .flags = ui::kRequired},
    {.kind = Kind::Prompt, .name = "?RLP:MONEDA_PATRON:PROMPT", .text = "&Moneda :"},
    {.kind = Kind::Entry, .use = "RLP:MONEDA_PATRON", .picture = "@s3"},
    {.kind = Kind::Prompt, .name = "?RLP:LISTA_PRECIOS:PROMPT", .text = "&Lista :"},
    {.kind = Kind::Entry, .use = "RLP:LISTA_PRECIOS", .picture = "@s20"},
    {.kind = Kind::Prompt, .name = "?RLP:VR_ADMON:PROMPT", .text = "&Valor Administración :"},
    {.kind = Kind::Entry, .use = "RLP:VR_ADMON", .picture = "@n-14.2"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kPriceWindow{.title = "Precio de Prueba", .controls = kPriceControls};

class PrbRLPWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  // Registers two kinds of protection. SecureControls names the controls that a group's code can
  // act on; SecureFields ties the table RLP to its six fields, giving the entry's name twice and
  // then its prompt, since a rule can change both. The editor lists the fields in this order, so
  // VR_ADMON is its row 6.
  explicit PrbRLPWindow(ui::Window& window) : ProcedureWindow("PrbRLP", window, qb40::managers().RLP) {
    SecureControls({"?RLP:PRECIO", "?OK", "?Cancel"});
    SecureFields("RLP", {{"?RLP:IDENTIFICADOR", "?RLP:IDENTIFICADOR", "?RLP:IDENTIFICADOR:PROMPT"},
                         {"?RLP:CODIGO_ITEM", "?RLP:CODIGO_ITEM", "?RLP:CODIGO_ITEM:PROMPT"},
                         {"?RLP:PRECIO", "?RLP:PRECIO", "?RLP:PRECIO:PROMPT"},
                         {"?RLP:MONEDA_PATRON", "?RLP:MONEDA_PATRON", "?RLP:MONEDA_PATRON:PROMPT"},
                         {"?RLP:LISTA_PRECIOS", "?RLP:LISTA_PRECIOS", "?RLP:LISTA_PRECIOS:PROMPT"},
                         {"?RLP:VR_ADMON", "?RLP:VR_ADMON", "?RLP:VR_ADMON:PROMPT"}});
  }

 protected:
  void OpenTables() override { OpenTable(qb40::managers().RLP); }
};

// The form, on the first price line when it changes one.
void PrbRLP() {
  frame::runProcedure([] {
    db::TableManager& lines = qb40::managers().RLP;
    // A change needs a record in the buffer before the window is built on it, so the first line in
    // key order is read; with no line the procedure ends without a window. An insert skips this.
    if (ui::threadState().GlobalRequest == ui::Request::Change) {
      lines.set(*lines.table().key("RLPLLAVE1"), db::Direction::Forward, 0, true);
      if (lines.next() != Level::Benign) return;
    }
    ui::Window window(kPriceWindow, ui::Bindings().record(lines));
    PrbRLPWindow form(window);
    form.Run();
  });
}

// A rule of 25 characters: the prompt, then the five switches.
std::string rule(std::string prompt, std::string_view switches) {
  // Pads or cuts the prompt to 20, so the switches begin at position 21: disable, not required,
  // required, hide, disable on change. "Precio Venta" has 12 characters and gets 8 blanks before
  // them.
  prompt.resize(20, ' ');
  return prompt + std::string(switches);
}

struct Rule {
  std::string group;
  std::string text;
};

// A case sets up the form and states what it should then show. The defaults describe the untouched
// form on insert, so a case names just what differs. Designated initializers must follow the order
// of declaration, so moving a field here can break the list of cases.
struct FieldCase {
  const char* name;
  // Three characters: the first at 1 turns the field rules on, the second at 1 reads the rules of
  // the user's group instead of the blank group, and the third at 1 closes the table.
  FieldSwitches switches;
  std::vector<Rule> rules;  // of ?RLP:PRECIO
  ui::Request request = ui::Request::Insert;
  // Two blanks set no restriction; 1X hides the control for the group.
  std::string controlCode = "  ";  // of ?RLP:PRECIO, control-level
  // What the price entry and its prompt show.
  bool hidden = false;
  bool disabled = false;
  bool required = true;
  std::string prompt = "&Precio :";
};

class FieldSecurityTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO RLP (CNSLIP, CODIGO_USO, CODIGO_ITEM, LISTA_PRECIOS, PRECIO) "
         "VALUES (1, 'Articulo', 'A-1', 'GENERAL', 10)");
  }

  void arrange(const FieldCase& c) {
    // The cases of one test share the database, so the rules and codes of the case before are
    // deleted first. Control-level security is switched on in every case, but the blank code
    // leaves it without effect.
    exec("DELETE FROM NSF");
    exec("DELETE FROM NSC");
    ASSERT_TRUE(nuv40::setFieldSwitches("RLP", c.switches).ok());
    for (const Rule& r : c.rules) ASSERT_TRUE(nuv40::setFieldRule("RLP", "?RLP:PRECIO", r.group, r.text).ok());
    ASSERT_TRUE(nuv40::setSecuritySwitch("VELT1", kProcedure, true).ok());
    ASSERT_TRUE(nuv40::setSecurityCode("VELT1", kProcedure, "?RLP:PRECIO", "G1", c.controlCode).ok());
  }
  void open(ui::Request request) {
    user_.start([request] {
      // Set on the new thread, because the thread state belongs to the thread that reads it.
      ui::threadState().GlobalRequest = request;
      PrbRLP();
    });
    ASSERT_TRUE(user_.waitWindow("Precio de Prueba"));
  }
  std::size_t messagesShown() {
    std::size_t count = 0;
    // The deadline is now and the condition accepts whatever it finds, so this takes a snapshot
    // and doesn't wait for a message.
    static_cast<ui::ScriptedDisplay&>(user_.display())
        .waitUntil(std::chrono::steady_clock::now(), [&count](const ui::ScriptState& s) {
          count = s.messages.size();
          return true;
        });
    return count;
  }
  std::string scalar(const std::string& sql) {
    auto rows = conn_->query(sql);
    return rows->next() ? rows->text(0) : std::string();
  }

  // Hides the user_ inherited from SignedOnTest; the tests here drive this one.
  ui::ScriptedUser user_{failTest()};
};

TEST_P(FieldSecurityTest, RulesActOnTheFieldAsTheSwitchesSay) {
  const std::string hide = rule("", "00010");
  // In the four group cases the blank group's rule hides and that of G1 disables, so the outcome
  // tells which one was read. Where two switches disagree, hiding wins over disabling and not
  // required over required: 10010 leaves the entry hidden but not reported as disabled, and 01100
  // makes the required price optional. Disable on change counts for Change alone and lets the
  // other switches through. In the last case the rule renames the prompt while the code 1X hides
  // the entry, so a rule that doesn't hide can't undo the control-level code.
  const std::vector<FieldCase> cases{
      {.name = "fields off: no rule read", .switches = {'0', '0', '0'}, .rules = {{"", hide}}},
      {.name = "fields blank: no rule read", .switches = {' ', '0', '0'}, .rules = {{"", hide}}},
      {.name = "group 0 reads the blank group",
       .switches = {'1', '0', '0'},
       .rules = {{"", hide}, {"G1", rule("", "10000")}},
       .hidden = true},
      {.name = "group blank reads the blank group",
       .switches = {'1', ' ', '0'},
       .rules = {{"", hide}, {"G1", rule("", "10000")}},
       .hidden = true},
      {.name = "group letter reads the blank group",
       .switches = {'1', 'X', '0'},
       .rules = {{"", hide}, {"G1", rule("", "10000")}},
       .hidden = true},
      {.name = "group digit reads the user's group",
       .switches = {'1', '1', '0'},
       .rules = {{"", hide}, {"G1", rule("", "10000")}},
       .disabled = true},
      {.name = "hide beats disable", .switches = {'1', '0', '0'}, .rules = {{"", rule("", "10010")}}, .hidden = true},
      {.name = "not required beats required",
       .switches = {'1', '0', '0'},
       .rules = {{"", rule("", "01100")}},
       .required = false},
      {.name = "disabled on change, when changing",
       .switches = {'1', '0', '0'},
       .rules = {{"", rule("", "00001")}},
       .request = ui::Request::Change,
       .disabled = true},
      {.name = "disabled on change, when inserting", .switches = {'1', '0', '0'}, .rules = {{"", rule("", "00001")}}},
      {.name = "on change the other switches still apply",
       .switches = {'1', '0', '0'},
       .rules = {{"", rule("", "01001")}},
       .request = ui::Request::Change,
       .disabled = true,
       .required = false},
      {.name = "a prompt shows without its trailing blanks",
       .switches = {'1', '0', '0'},
       .rules = {{"", rule("Precio Venta   ", "00000")}},
       .prompt = "Precio Venta"},
      {.name = "a blank prompt leaves the window's", .switches = {'1', '0', '0'}, .rules = {{"", rule("", "00100")}}},
      {.name = "visible by its rule, hidden by control-level security",
       .switches = {'1', '0', '0'},
       .rules = {{"", rule("Precio Venta", "00000")}},
       .controlCode = "1X",
       .hidden = true,
       .prompt = "Precio Venta"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    arrange(c);
    // A fresh window for each case, since the rules are taken up at opening; the finish below ends
    // it before the next case changes them.
    open(c.request);
    EXPECT_EQ(user_.hidden("?RLP:PRECIO"), c.hidden);
    EXPECT_EQ(user_.disabled("?RLP:PRECIO"), c.disabled);
    EXPECT_EQ(user_.required("?RLP:PRECIO"), c.required);
    EXPECT_EQ(user_.text("?RLP:PRECIO:PROMPT"), c.prompt);
    // No case gives this field a rule, so it shows that a rule reaches its own field alone.
    EXPECT_FALSE(user_.hidden("?RLP:VR_ADMON"));
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(FieldSecurityTest, AClosedTableShutsTheFormSilentlyEvenWithRulesOn) {
  arrange({.name = "closed", .switches = {'1', '0', '1'}, .rules = {{"", rule("", "00010")}}});
  ui::Response response = ui::Response::None;
  // Passes the response out by reference, as it lives in the state of the procedure's thread. The
  // read below comes after finish(), when that thread has ended.
  user_.start([&response] {
    ui::threadState().GlobalRequest = ui::Request::Insert;
    PrbRLP();
    response = ui::threadState().GlobalResponse;
  });
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response, ui::Response::Cancelled);
  EXPECT_EQ(messagesShown(), 0U);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM RLP"), "1");
}

TEST_P(FieldSecurityTest, ARuleSetInTheEditorActsAtTheNextOpening) {
  ASSERT_TRUE(nuv40::grantRights(Holder::User, "ana", "NUV045", {1, 1, 1, 1}).ok());
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.pressKey(ui::kAltF12));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.waitWindow("Seguridad por Procedimiento"));
  std::vector<std::string> fields;
  for (const auto& row : user_.rows("?Campos")) fields.push_back(row.at(0) + " " + row.at(1));
  EXPECT_EQ(fields, (std::vector<std::string>{"?RLP:IDENTIFICADOR RLP", "?RLP:CODIGO_ITEM RLP", "?RLP:PRECIO RLP",
                                              "?RLP:MONEDA_PATRON RLP", "?RLP:LISTA_PRECIOS RLP",
                                              "?RLP:VR_ADMON RLP"}));
  ASSERT_TRUE(user_.chooseRow("?Campos", 6));
  // The hide mark is assigned to the chosen row first. The switch that turns the field rules on is
  // saved separately, and without it the new rule would not be read.
  ASSERT_TRUE(user_.press("?LOC:Oculto"));
  ASSERT_TRUE(user_.press("?AsignarRegla"));
  ASSERT_TRUE(user_.press("?LOC:CamposActivos"));
  ASSERT_TRUE(user_.press("?GrabarArchivo"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  // The open form keeps the state it was built with; the rule shows at the second opening.
  EXPECT_FALSE(user_.hidden("?RLP:VR_ADMON"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());

  open(ui::Request::Insert);
  EXPECT_TRUE(user_.hidden("?RLP:VR_ADMON"));
  EXPECT_FALSE(user_.hidden("?RLP:PRECIO"));
  ASSERT_TRUE(user_.press("?Cancel"));
}

VELT1_ON_BOTH_ENGINES(FieldSecurityTest);

// A code set in the editor for a group hides the control at the next opening
// for a user of that group, and not for a user of another.
class SecurityEditorTest : public FieldSecurityTest {};

TEST_P(SecurityEditorTest, ACodeSetForAGroupHidesTheControlForThatGroupOnly) {
  ASSERT_TRUE(nuv40::addUser("beto", "G2").ok());
  ASSERT_TRUE(nuv40::grantRights(Holder::User, "beto", "*", {1, 1, 1, 1}).ok());
  ASSERT_TRUE(nuv40::grantRights(Holder::User, "ana", "NUV045", {1, 1, 1, 1}).ok());
  user_.start([] { PrbBrw(); });
  ASSERT_TRUE(user_.waitWindow("Lista de Prueba"));
  ASSERT_TRUE(user_.pressKey(ui::kAltF12));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.waitWindow("Seguridad por Procedimiento"));
  EXPECT_TRUE(user_.hidden("?TabCampos"));
  ASSERT_TRUE(user_.type("?LOC:Grupo", "G1"));
  ASSERT_TRUE(user_.press("?LOC:Activa"));
  ASSERT_TRUE(user_.chooseRow("?Controles", 5));
  ASSERT_TRUE(user_.type("?LOC:Codigo", "1X"));
  ASSERT_TRUE(user_.press("?AsignarCodigo"));
  EXPECT_EQ(user_.rows("?Controles").at(4), (std::vector<std::string>{"?Refrescar", "1X"}));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());

  // Changes the user and group by setting the globals, then opens the list anew, since codes act
  // at opening. EXPECT is used because ASSERT can't stand in a lambda that returns a value.
  const auto refreshHiddenFor = [this](const char* who, const char* group) {
    NUV::USUARIO.set(who);
    NUV::GRUPO.set(group);
    user_.start([] { PrbBrw(); });
    EXPECT_TRUE(user_.waitWindow("Lista de Prueba"));
    const bool hidden = user_.hidden("?Refrescar");
    EXPECT_TRUE(user_.press("?Close"));
    EXPECT_TRUE(user_.finish());
    return hidden;
  };
  EXPECT_TRUE(refreshHiddenFor("ana", "G1"));
  EXPECT_FALSE(refreshHiddenFor("beto", "G2"));
}

// The derived fixture is a test suite of its own, so the instantiation of FieldSecurityTest
// doesn't cover it.
VELT1_ON_BOTH_ENGINES(SecurityEditorTest);

}  // namespace
}  // namespace velt1::test
