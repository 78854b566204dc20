// The price-line form through the scripted user on both engines: the new
// line's priming, field-level security as this form meets it, the currency
// and list entries with their lookups, the list header's number, view mode
// and the field history.
#include "pricing/FrmRLP.h"

#include <gtest/gtest.h>

#include <string>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "interfaces/qb40.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// Checks the price-line form against one stored line, item A001 on list 03, whose header number is
// 7, with a second list 04 under number 8. open fills the ART and RLP buffers, runs the form
// inside user_'s callable and keeps its response and the buffer's CNSLIP in outcome_. The buffer
// shows what the lookups did even when the user cancels, while storedLine shows what reached the
// table. Field security is set up before the form opens. Both outcome_ fields are compared after
// finish().
constexpr std::string_view kTitle = "Actualiza Listas de Precios";

// What the form answered and left in the line's buffer.
struct Outcome {
  ui::Response response = ui::Response::None;
  // Starts at -1 because 0 is a real result, the number of a line without a list header.
  std::int32_t cnslip = -1;
};

class FrmRLPTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION) VALUES ('EMP1', '01', 'A001', 'Tornillo')");
    exec("INSERT INTO MND (MONEDA, DESCRIPCION) VALUES ('COP', 'Peso'), ('USD', 'Dolar')");
    // The header numbers differ from the list codes (7 for 03, 8 for 04), so a test can tell which
    // of the two the form stored.
    exec("INSERT INTO LIP (CNSLIP, LISTA_PRECIOS, DESCRIPCION, TIPO_DEPENDENCIA) VALUES "
         "(7, '03', 'Lista tres', 'VENTA'), (8, '04', 'Lista cuatro', 'MAYOR')");
    exec("INSERT INTO RLP (CNSLIP, COMPANIA, BODEGA, LISTA_PRECIOS, CODIGO_USO, CODIGO_ITEM, PRECIO, "
         "MONEDA_PATRON) VALUES (7, 'EMP1', '01', '03', 'Articulo', 'A001', 850, 'COP')");
  }

  // The form for a new line of item A001, or on the stored line.
  void open(ui::Request request, bool waitWindow = true) {
    user_.start([this, request] {
      qb40::Buffers& b = qb40::buffers();
      b.ART = qb40::ARTRecord{};
      // A new line takes its item from the ART buffer, the record a calling list would have
      // highlighted.
      b.ART.ARTICULO = "A001";
      b.RLP = qb40::RLPRecord{};
      if (request != ui::Request::Insert && readStoredLine() != Level::Benign) return;
      ui::threadState().GlobalRequest = request;
      pricing::FrmRLP();
      outcome_.response = ui::threadState().GlobalResponse;
      // Copied after the form returns and whatever its answer, so a cancelled run still shows the
      // header number the lookups left in the line.
      outcome_.cnslip = qb40::buffers().RLP.CNSLIP;
    });
    if (waitWindow) {
      ASSERT_TRUE(user_.waitWindow(kTitle));
    }
  }

  // The one stored line, read as a list leaves it for the form.
  static Level readStoredLine() {
    db::TableManager& lines = qb40::managers().RLP;
    // Positions at the start of the key. With one line stored, the next() that follows returns it,
    // and any level but Benign makes open give up before the form.
    lines.set(*lines.table().key("RLPLLAVE1"), db::Direction::Forward, 0, true);
    return lines.next();
  }

  std::size_t messagesShown() {
    std::size_t count = 0;
    // The deadline is now and the predicate returns true at once, so this reads the current state
    // without waiting. The count is taken inside the predicate because that is where the state is
    // handed over. The cast relies on the test display being a ScriptedDisplay.
    static_cast<ui::ScriptedDisplay&>(user_.display())
        .waitUntil(std::chrono::steady_clock::now(), [&count](const ui::ScriptState& s) {
          count = s.messages.size();
          return true;
        });
    return count;
  }

  std::string storedLine() {
    // The highest CNSRLP comes first and scalar reads one value, so after an insert this gives the
    // new line rather than the fixture's.
    return scalar("SELECT CNSLIP || '|' || COMPANIA || '|' || BODEGA || '|' || CODIGO_USO || '|' || CODIGO_ITEM || "
                  "'|' || LISTA_PRECIOS || '|' || MONEDA_PATRON FROM RLP ORDER BY CNSRLP DESC");
  }

  Outcome outcome_;
};

TEST_P(FrmRLPTest, ANewLineIsTheHighlightedItemsPriceInTheUsersWarehouse) {
  open(ui::Request::Insert);
  EXPECT_EQ(user_.status(), "Creando Lista de Precios");
  EXPECT_EQ(user_.text("?RLP:IDENTIFICADOR"), "Articulo");
  EXPECT_EQ(user_.text("?RLP:CODIGO_ITEM"), "A001");
  // No list has been entered yet, so the header type beside it is blank. It fills in once 04 is
  // typed.
  EXPECT_EQ(user_.text("?LIP:TIPO_DEPENDENCIA"), "");
  ASSERT_TRUE(user_.type("?RLP:PRECIO", "910"));
  ASSERT_TRUE(user_.type("?RLP:MONEDA_PATRON", "USD"));
  ASSERT_TRUE(user_.type("?RLP:LISTA_PRECIOS", "04"));
  EXPECT_EQ(user_.text("?LIP:TIPO_DEPENDENCIA"), "MAYOR");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome_.response, ui::Response::Completed);
  // The 8 is the number of list 04's header, which the user never typed; company and warehouse
  // come from the session.
  EXPECT_EQ(storedLine(), "8|EMP1|01|Articulo|A001|04|USD");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM RLP"), "2");
}

TEST_P(FrmRLPTest, ATableClosedToTheUserEndsTheFormSilently) {
  ASSERT_TRUE(nuv40::setFieldSwitches("RLP", {'1', '1', '1'}).ok());
  // With all three switches at '1' no window appears, so open must not wait for one.
  open(ui::Request::Insert, false);
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome_.response, ui::Response::Cancelled);
  // Silence is part of the rule here: the form ends with Cancelled and the user is shown nothing.
  EXPECT_EQ(messagesShown(), 0U);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM RLP"), "1");
}

TEST_P(FrmRLPTest, AFieldRulePromptReplacesThePricePrompt) {
  ASSERT_TRUE(nuv40::setFieldSwitches("RLP", {'1', '0', '0'}).ok());
  std::string rule = "Precio Venta";
  // The prompt takes the first 20 characters of the rule, and the five digits must start right
  // after them. "Precio Venta" has 12, so 8 blanks are added.
  rule.resize(20, ' ');
  ASSERT_TRUE(nuv40::setFieldRule("RLP", "?RLP:PRECIO", "", rule + "00000").ok());
  open(ui::Request::Change);
  EXPECT_EQ(user_.status(), "Cambiando Lista");
  EXPECT_EQ(user_.text("?RLP:PRECIO:Prompt"), "Precio Venta");
  // A field without a rule keeps its own prompt, ampersand included.
  EXPECT_EQ(user_.text("?RLP:MONEDA_PATRON:Prompt"), "&Moneda :");
  ASSERT_TRUE(user_.press("?Cancel"));
}

TEST_P(FrmRLPTest, AnUnknownCurrencyOpensTheCurrenciesAndACancelKeepsIt) {
  open(ui::Request::Change);
  ASSERT_TRUE(user_.type("?RLP:MONEDA_PATRON", "XYZ"));
  ASSERT_TRUE(user_.waitWindow("Monedas"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?RLP:MONEDA_PATRON"), "XYZ");
  EXPECT_EQ(user_.focused(), "?RLP:MONEDA_PATRON");

  ASSERT_TRUE(user_.type("?RLP:MONEDA_PATRON", "US"));
  // The list opens on the currency at or after the typed code.
  ASSERT_TRUE(user_.waitWindow("Monedas"));
  // Select takes the highlighted row. No row is chosen first, so the result depends on the list
  // having opened at USD.
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?RLP:MONEDA_PATRON"), "USD");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(storedLine(), "7|EMP1|01|Articulo|A001|03|USD");
}

TEST_P(FrmRLPTest, TheListCodeGivesTheLineItsHeadersNumber) {
  struct Case {
    const char* name;
    std::string typed;      // into the list entry; empty: the lookup button
    bool choose = false;    // in the lookup that opens
    std::int32_t cnslip;    // what the line holds after it
    std::string entry;      // what the entry shows
    std::string shownType;  // the header type beside it
  };
  // An entry that leaves out .choose has it false and closes the lookup. In the cancelled case the
  // entry shows 99 while the line keeps number 7 and type VENTA: the header data changes when a
  // header is found, not when a code is typed.
  const std::vector<Case> cases{
      {.name = "a list found", .typed = "04", .cnslip = 8, .entry = "04", .shownType = "MAYOR"},
      {.name = "an unknown list, lookup cancelled", .typed = "99", .cnslip = 7, .entry = "99",
       .shownType = "VENTA"},
      {.name = "an unknown list, a header chosen", .typed = "99", .choose = true, .cnslip = 8, .entry = "04",
       .shownType = "MAYOR"},
      {.name = "the button closed without a choice", .typed = "", .cnslip = 7, .entry = "03", .shownType = "VENTA"},
      {.name = "the button with a choice", .typed = "", .choose = true, .cnslip = 8, .entry = "04", .shownType = "MAYOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(ui::Request::Change);
    if (c.typed.empty()) {
      ASSERT_TRUE(user_.press("?CallLookup:2"));
    } else {
      ASSERT_TRUE(user_.type("?RLP:LISTA_PRECIOS", c.typed));
    }
    // 04 is the one typed code that exists. The unknown code and the button both bring up the
    // lookup.
    if (c.typed != "04") {
      ASSERT_TRUE(user_.waitWindow("Listas de Precios"));
      if (c.choose) {
        // Row 2 is list 04, a different header from the line's own, so the choice shows up as 8
        // and MAYOR.
        ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
        ASSERT_TRUE(user_.press("?Select"));
      } else {
        ASSERT_TRUE(user_.press("?Close"));
      }
      ASSERT_TRUE(user_.waitWindow(kTitle));
    }
    EXPECT_EQ(user_.text("?RLP:LISTA_PRECIOS"), c.entry);
    EXPECT_EQ(user_.text("?LIP:TIPO_DEPENDENCIA"), c.shownType);
    if (c.entry == "99") {
      EXPECT_EQ(user_.focused(), "?RLP:LISTA_PRECIOS");
    }
    // Cancelling leaves the stored line alone, so each case starts again from list 03 and number
    // 7.
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(outcome_.cnslip, c.cnslip);
  }
  EXPECT_EQ(storedLine(), "7|EMP1|01|Articulo|A001|03|COP");
}

TEST_P(FrmRLPTest, ABlankListLeavesTheLineWithoutAHeader) {
  open(ui::Request::Change);
  ASSERT_TRUE(user_.type("?RLP:LISTA_PRECIOS", ""));
  EXPECT_EQ(user_.text("?LIP:TIPO_DEPENDENCIA"), "");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome_.response, ui::Response::Completed);
  // Clearing the code also clears the link: CNSLIP becomes 0 instead of staying at 7, and no
  // lookup gets in the way of saving.
  EXPECT_EQ(storedLine(), "0|EMP1|01|Articulo|A001||COP");
}

TEST_P(FrmRLPTest, InViewAcceptCloses_NothingWrittenAndNoLookupOpens) {
  open(ui::Request::View);
  EXPECT_EQ(user_.status(), "View Record");
  EXPECT_EQ(user_.text("?LIP:TIPO_DEPENDENCIA"), "VENTA");
  EXPECT_TRUE(user_.readOnly("?RLP:PRECIO"));
  ASSERT_TRUE(user_.press("?CallLookup"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome_.response, ui::Response::Cancelled);
  EXPECT_EQ(storedLine(), "7|EMP1|01|Articulo|A001|03|COP");
}

TEST_P(FrmRLPTest, TheHistoryKeyRecallsTheLastSavedLinesValue) {
  std::vector<ui::Response> responses;
  user_.start([&responses] {
    // Both forms run in one callable, so the second opens as soon as the first returns. The vector
    // is captured by reference and is read after finish().
    for (int run = 0; run < 2; ++run) {
      qb40::buffers().ART.ARTICULO = "A001";
      // The buffer is emptied between the runs, so a recalled currency can't simply be left over
      // from the first line.
      qb40::buffers().RLP = qb40::RLPRecord{};
      ui::threadState().GlobalRequest = ui::Request::Insert;
      pricing::FrmRLP();
      responses.push_back(ui::threadState().GlobalResponse);
    }
  });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.type("?RLP:MONEDA_PATRON", "USD"));
  ASSERT_TRUE(user_.press("?OK"));
  // Both windows have the same title. Without waiting for the first to close, the next wait could
  // be satisfied by the form that is still closing.
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // The field must start blank, or the USD after the key press would prove nothing.
  EXPECT_EQ(user_.text("?RLP:MONEDA_PATRON"), "");
  ASSERT_TRUE(user_.pressKey(ui::kCtrlApostrophe, "?RLP:MONEDA_PATRON"));
  EXPECT_EQ(user_.text("?RLP:MONEDA_PATRON"), "USD");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(responses, (std::vector<ui::Response>{ui::Response::Completed, ui::Response::Cancelled}));
}

TEST_P(FrmRLPTest, TheSecurityEditorGetsTheSixSecuredFields) {
  ASSERT_TRUE(nuv40::grantRights(nuv40::Holder::User, "ana", "NUV045", {1, 1, 1, 1}).ok());
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.pressKey(ui::kAltF12));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.waitWindow("Seguridad por Procedimiento"));
  std::vector<std::string> fields;
  // Joins the first two columns, the field and its table, into one string per row.
  for (const auto& row : user_.rows("?Campos")) fields.push_back(row.at(0) + " " + row.at(1));
  EXPECT_EQ(fields, (std::vector<std::string>{"?RLP:IDENTIFICADOR RLP", "?RLP:CODIGO_ITEM RLP", "?RLP:PRECIO RLP",
                                              "?RLP:MONEDA_PATRON RLP", "?RLP:LISTA_PRECIOS RLP",
                                              "?RLP:VR_ADMON RLP"}));
  std::vector<std::string> controls;
  for (const auto& row : user_.rows("?Controles")) controls.push_back(row.at(0));
  // This list holds every field of the one above plus the five buttons, which can't be secured as
  // fields.
  EXPECT_EQ(controls, (std::vector<std::string>{"?RLP:IDENTIFICADOR", "?RLP:CODIGO_ITEM", "?RLP:PRECIO",
                                                "?RLP:MONEDA_PATRON", "?CallLookup", "?RLP:LISTA_PRECIOS",
                                                "?CallLookup:2", "?RLP:VR_ADMON", "?OK", "?Cancel", "?Help"}));
  ASSERT_TRUE(user_.press("?Close"));
  // The editor has to be gone before the next press, so that ?Cancel reaches the form underneath.
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Cancel"));
}

VELT1_ON_BOTH_ENGINES(FrmRLPTest);

}  // namespace
}  // namespace velt1::test
