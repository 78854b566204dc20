// Query by example over a list of lines, through the scripted user: each
// operator on text, number and date fields, conditions ANDed to the list's
// own filter, values that try to break out of their literal, refused
// conditions, and quick queries kept in the settings file under the list's
// family.
#include <gtest/gtest.h>

#include "browse_fixture.h"
#include "platform/ui/error_class.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/query_list.h"
#include "platform/ui/query_visual.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;
using Items = std::vector<std::string>;

// The headers are also the names by which a query condition chooses its field, and the date
// picture is the form in which a date is typed. The order must match the AddField calls in
// queryLines(), which fill the columns from left to right.
constexpr ui::ListColumnDef kColumns[] = {
    {.header = "Articulo", .picture = "@s16"},
    {.header = "Trans", .picture = "@s2"},
    {.header = "Cantidad", .picture = "@n-9.2"},
    {.header = "Fecha", .picture = "@d6."},
    {.header = "Descripcion", .picture = "@s30"},
};
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::List, .name = "?List", .columns = kColumns, .rows = 12},
    {.kind = Kind::Button, .name = "?Query", .text = "&Query"},
    {.kind = Kind::Button, .name = "?Filtrar", .text = "&Filtrar"},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
constexpr ui::WindowDef kWindow{.title = "Lineas a Consultar", .controls = kControls};
constexpr std::string_view kFamily = "Velt1:Prueba";

// Shared by the test and the running procedure, which keeps a reference to it. A test may change
// the filter while the window is open, and the change takes effect at the next press of
// "?Filtrar".
struct Options {
  std::string settingsFile;
  bool quick = true;
  std::string filter;  // set by "?Filtrar"
};

class QueryLines : public ui::WindowManager {
 public:
  QueryLines(ui::Window& window, const Options& options) : WindowManager(window), options_(options) {}
  using WindowManager::Run;

  // Set after construction, because the browse needs this manager to exist first. It must be set
  // before Run(), as TakeAccepted() uses it unchecked.
  ui::BrowseClass* browse = nullptr;

  Level TakeAccepted() override {
    if (fieldIs("?Filtrar")) {
      // Replaces the procedure's own filter and leaves the query alone. The reset then reads the
      // list again.
      browse->SetFilter(options_.filter);
      Reset(true);
    }
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    // The base class still sees every accepted control, including those handled above.
    return WindowManager::TakeAccepted();
  }

 private:
  const Options& options_;
};

// The lines of EMP1 by item, with the query set up as a browse procedure
// sets it up.
void queryLines(const Options& options) {
  qb40::Managers& m = qb40::managers();
  // The objects below refer to one another and are locals of this procedure. Each is declared
  // before those that use it, and all of them live until Run() returns.
  ui::INIClass settings(options.settingsFile);
  ui::ErrorClass errors;
  ui::Window window(kWindow, ui::Bindings().record(m.MVM).record(m.ART));
  QueryLines manager(window, options);
  ui::BrowseClass browse(manager, "?List", m.MVM);
  manager.browse = &browse;
  // The item key gives the order the tests expect, which is by character code: digits, capitals,
  // then small letters. That puts 50%OFF first and ab2 last, and CXD before C_D because "X" comes
  // before "_".
  browse.AddSortOrder("MVMLLAVEART");
  browse.AddRange("COMPANIA", db::Value{std::string("EMP1")});
  browse.AddJoin(m.ART, browse::relation("ART", "MVM"));
  // These four and the description fill the columns in the order of kColumns.
  for (const char* column : {"ARTICULO", "TRANS", "Q_MVMES", "F_TRANS"}) browse.AddField(column);
  browse.AddField(m.ART, "DESCRIPCION");
  ui::QueryListVisual visual;
  ui::QueryListClass query;
  query.Init(visual, &settings, kFamily, &errors);
  // Without this call the query window hides its controls for saved queries.
  if (options.quick) query.QkSupport("QkQBE.ico", "QkLoad.ico");
  browse.UpdateQuery(query, true);
  browse.QueryControl = window.number("?Query");
  browse.Query = &query;
  manager.Run();
}

class QueryTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The folder belongs to the test, so saved queries survive reopening the window within a test
    // but do not reach the next one.
    options_.settingsFile = (folder_ / "VELT1.INI").string();
    writeItem("AB1", "Tornillo");
    // The items are chosen to tell the operators apart: AB1, ab2 and XAB3 separate "begins with"
    // from "contains" and check that case is ignored, while CXD would show up if the "_" in C_D
    // matched any character. Lines without a trans count as "01".
    writeLines({{.item = "AB1", .quantity = 5},
                {.item = "ab2", .trans = "02", .quantity = 2},
                {.item = "XAB3", .quantity = -1},
                {.item = "O'NEIL", .quantity = 10},
                {.item = "50%OFF", .trans = "02", .quantity = 3},
                {.item = "C_D", .quantity = 4},
                {.item = "CXD", .quantity = 4}});
    // One line of another day.
    exec(engine() == Engine::Sqlite ? "UPDATE MVM SET F_TRANS = 20240317 WHERE ARTICULO = 'XAB3'"
                                    : "UPDATE MVM SET F_TRANS = DATE '2024-03-17' WHERE ARTICULO = 'XAB3'");
  }

  // The user is a local of each test and so ends before the fixture's options_, which the
  // procedure reads by reference.
  void open(ui::ScriptedUser& user) {
    user.start([this] { queryLines(options_); });
    ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
  }

  // Reads only the visible page. Its 12 rows have room for all seven lines, so the page is the
  // whole result.
  Items items(ui::ScriptedUser& user) {
    Items out;
    for (const auto& row : user.rows("?List")) out.push_back(row.at(0));
    return out;
  }

  // Adds one condition in the open query window.
  static void addCondition(ui::ScriptedUser& user, const std::string& field, const std::string& op,
                           const std::string& value) {
    ASSERT_TRUE(user.type("?QBE:CAMPO", field));
    ASSERT_TRUE(user.type("?QBE:OPERADOR", op));
    ASSERT_TRUE(user.type("?QBE:VALOR", value));
    ASSERT_TRUE(user.press("?QBE:Agregar"));
  }

  TempFolder folder_;
  Options options_;
};

// A condition as a person types it, with the column's header and the operator's label.
// ui::QueryCondition holds the column name and an operator value instead.
struct Condition {
  std::string field;
  std::string op;
  std::string value;
};

TEST_P(QueryTest, EachOperatorSelectsTheRowsItNamesAndValuesStayLiterals) {
  struct Case {
    const char* name;
    std::vector<Condition> conditions;
    Items expected;
  };
  // Expected items stand in the list's order. Limits are strict: with "greater than 4" the
  // quantities 5 and 10 pass, and the two lines with 4 do not. The text with quotes and OR must
  // find nothing, since as a plain value it equals no item. If it were read as part of the
  // statement, it could return every line.
  const Case cases[] = {
      {"equal, any case", {{"Articulo", "Igual a", "ab1"}}, {"AB1"}},
      {"not equal", {{"Trans", "Diferente de", "01"}}, {"50%OFF", "ab2"}},
      {"begins with", {{"Articulo", "Comienza con", "Ab"}}, {"AB1", "ab2"}},
      {"contains", {{"Articulo", "Contiene", "ab"}}, {"AB1", "XAB3", "ab2"}},
      {"greater, a number", {{"Cantidad", "Mayor que", "4"}}, {"AB1", "O'NEIL"}},
      {"less, a negative number", {{"Cantidad", "Menor que", "0"}}, {"XAB3"}},
      {"a date in the list's picture", {{"Fecha", "Igual a", "17.03.2024"}}, {"XAB3"}},
      {"a date and a text, ANDed", {{"Fecha", "Menor que", "02.03.2024"}, {"Trans", "Igual a", "02"}},
       {"50%OFF", "ab2"}},
      {"a quote is a character", {{"Articulo", "Igual a", "O'NEIL"}}, {"O'NEIL"}},
      {"a quote cannot open the statement", {{"Articulo", "Igual a", "x' OR '1'='1"}}, {}},
      {"a quote in a pattern", {{"Articulo", "Comienza con", "O'"}}, {"O'NEIL"}},
      {"percent matches itself", {{"Articulo", "Contiene", "%"}}, {"50%OFF"}},
      {"underscore matches itself", {{"Articulo", "Contiene", "_"}}, {"C_D"}},
  };
  ui::ScriptedUser user(failTest());
  open(user);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(user.press("?Query"));
    ASSERT_TRUE(user.waitWindow(ui::kQueryTitle));
    // The query of the previous case is still in force when the window opens again, so its
    // conditions are removed first.
    ASSERT_TRUE(user.press("?QBE:Limpiar"));
    for (const Condition& condition : c.conditions) addCondition(user, condition.field, condition.op, condition.value);
    ASSERT_TRUE(user.press("?OK"));
    ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
    EXPECT_EQ(items(user), c.expected);
  }
  ASSERT_TRUE(user.press("?Close"));
  ASSERT_TRUE(user.finish());
}

TEST_P(QueryTest, TheQueryIsAndedToTheListsOwnFilterAndCancelKeepsIt) {
  options_.filter = "MVM:TRANS = '02' OR MVM:Q_MVMES > 9";
  ui::ScriptedUser user(failTest());
  open(user);
  // Setting the option alone changes nothing in the list; this press applies it. Trans "02" brings
  // 50%OFF and ab2, and a quantity above 9 brings O'NEIL.
  ASSERT_TRUE(user.press("?Filtrar"));
  EXPECT_EQ(items(user), (Items{"50%OFF", "O'NEIL", "ab2"}));
  ASSERT_TRUE(user.press("?Query"));
  ASSERT_TRUE(user.waitWindow(ui::kQueryTitle));
  // A value typed and not added yet is added by Aceptar.
  ASSERT_TRUE(user.type("?QBE:CAMPO", "Cantidad"));
  ASSERT_TRUE(user.type("?QBE:OPERADOR", "Menor que"));
  ASSERT_TRUE(user.type("?QBE:VALOR", "5"));
  ASSERT_TRUE(user.press("?OK"));
  ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
  // (TRANS = '02' OR Q_MVMES > 9) AND Q_MVMES < 5: the OR stays inside.
  EXPECT_EQ(items(user), (Items{"50%OFF", "ab2"}));
  // The procedure's filter may change; the query stays in force.
  options_.filter = "MVM:TRANS = '01'";
  ASSERT_TRUE(user.press("?Filtrar"));
  // Both parts apply: of the lines with trans "01", the quantities 4, 4 and -1 are below 5, while
  // AB1 with 5 and O'NEIL with 10 are left out.
  EXPECT_EQ(items(user), (Items{"CXD", "C_D", "XAB3"}));

  // Cancel: what was changed in the window is dropped.
  ASSERT_TRUE(user.press("?Query"));
  ASSERT_TRUE(user.waitWindow(ui::kQueryTitle));
  EXPECT_EQ(user.rows("?QBE:Condiciones"), (std::vector<std::vector<std::string>>{{"Cantidad", "Menor que", "5"}}));
  // Clears only the conditions held by the open window. The list keeps its query until the window
  // is accepted, so the cancel that follows loses nothing.
  ASSERT_TRUE(user.press("?QBE:Limpiar"));
  ASSERT_TRUE(user.press("?Cancel"));
  ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
  EXPECT_EQ(items(user), (Items{"CXD", "C_D", "XAB3"}));

  // Removing every condition gives the list its own filter back.
  ASSERT_TRUE(user.press("?Query"));
  ASSERT_TRUE(user.waitWindow(ui::kQueryTitle));
  // The remove button works on the chosen row, so one has to be chosen first.
  ASSERT_TRUE(user.chooseRow("?QBE:Condiciones", 1));
  ASSERT_TRUE(user.press("?QBE:Quitar"));
  EXPECT_TRUE(user.rows("?QBE:Condiciones").empty());
  ASSERT_TRUE(user.press("?OK"));
  ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
  // Only the filter on trans "01" is left, so AB1 and O'NEIL return.
  EXPECT_EQ(items(user), (Items{"AB1", "CXD", "C_D", "O'NEIL", "XAB3"}));
  ASSERT_TRUE(user.press("?Close"));
  ASSERT_TRUE(user.finish());
}

TEST_P(QueryTest, AConditionItsFieldCannotTakeIsRefusedWithAMessage) {
  struct Case {
    Condition condition;
    const char* text;
  };
  // Each case breaks one rule: a number field needs a number, a date must exist (there is no day
  // 32 or month 13), the two pattern operators take text fields only, and a pattern may not be
  // empty.
  const Case cases[] = {
      {{"Cantidad", "Mayor que", "cinco"}, "Cantidad debe ser un numero"},
      {{"Fecha", "Igual a", "32.13.2024"}, "Fecha debe ser una fecha"},
      {{"Cantidad", "Comienza con", "5"},
       "\"Comienza con\" y \"Contiene\" solo se aplican a campos de texto; Cantidad no lo es"},
      {{"Articulo", "Contiene", ""}, "Escriba el texto que busca en Articulo"},
  };
  ui::ScriptedUser user(failTest());
  open(user);
  ASSERT_TRUE(user.press("?Query"));
  ASSERT_TRUE(user.waitWindow(ui::kQueryTitle));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(user.type("?QBE:CAMPO", c.condition.field));
    ASSERT_TRUE(user.type("?QBE:OPERADOR", c.condition.op));
    ASSERT_TRUE(user.type("?QBE:VALOR", c.condition.value));
    ASSERT_TRUE(user.press("?QBE:Agregar"));
    const auto seen = user.waitMessage();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, c.text);
    ASSERT_TRUE(user.answer(ui::kButtonOk));
    // The refused condition was not added. The window stays open, and the next case overwrites all
    // three fields.
    EXPECT_TRUE(user.rows("?QBE:Condiciones").empty());
  }
  // Leaves by cancelling, because accepting would try to add the last value, which is still typed
  // in. All seven lines then show that no query was applied.
  ASSERT_TRUE(user.press("?Cancel"));
  ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
  EXPECT_EQ(items(user).size(), 7U);
  ASSERT_TRUE(user.press("?Close"));
  ASSERT_TRUE(user.finish());
}

TEST_P(QueryTest, ASavedQueryIsOfferedAgainAfterReopeningAndLoadsItsConditions) {
  {
    // The user lives in a block of its own, so the first procedure and its settings object are
    // gone before the file is read again. What is found later must come from the file.
    ui::ScriptedUser user(failTest());
    open(user);
    ASSERT_TRUE(user.press("?Query"));
    ASSERT_TRUE(user.waitWindow(ui::kQueryTitle));
    EXPECT_FALSE(user.hidden("?QBE:Guardadas"));
    EXPECT_EQ(user.icon("?QBE:Guardar"), "QkQBE.ico");
    EXPECT_EQ(user.icon("?QBE:Cargar"), "QkLoad.ico");
    addCondition(user, "Articulo", "Comienza con", "AB");
    addCondition(user, "Trans", "Igual a", "01");
    // A name the settings file cannot hold as a key is refused.
    ASSERT_TRUE(user.type("?QBE:NOMBRE", "a=b"));
    ASSERT_TRUE(user.press("?QBE:Guardar"));
    ASSERT_TRUE(user.waitMessage().has_value());
    ASSERT_TRUE(user.answer(ui::kButtonOk));
    EXPECT_TRUE(user.rows("?QBE:Consultas").empty());
    ASSERT_TRUE(user.type("?QBE:NOMBRE", "Por AB"));
    ASSERT_TRUE(user.press("?QBE:Guardar"));
    EXPECT_EQ(user.rows("?QBE:Consultas"), (std::vector<std::vector<std::string>>{{"Por AB"}}));
    // Saving and applying are separate: the query window is cancelled, yet the saved query stays.
    ASSERT_TRUE(user.press("?Cancel"));
    ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
    ASSERT_TRUE(user.press("?Close"));
    ASSERT_TRUE(user.finish());
  }
  // Kept in the settings file, under the list's family.
  ui::INIClass file(options_.settingsFile);
  // Just one entry: the refused name left nothing in the file.
  EXPECT_EQ(file.FetchSection(kFamily).size(), 1U);
  EXPECT_FALSE(file.Fetch(kFamily, "Por AB").empty());

  ui::ScriptedUser user(failTest());
  open(user);
  ASSERT_TRUE(user.press("?Query"));
  ASSERT_TRUE(user.waitWindow(ui::kQueryTitle));
  EXPECT_EQ(user.rows("?QBE:Consultas"), (std::vector<std::vector<std::string>>{{"Por AB"}}));
  ASSERT_TRUE(user.chooseRow("?QBE:Consultas", 1));
  ASSERT_TRUE(user.press("?QBE:Cargar"));
  EXPECT_EQ(user.rows("?QBE:Condiciones"),
            (std::vector<std::vector<std::string>>{{"Articulo", "Comienza con", "AB"}, {"Trans", "Igual a", "01"}}));
  // Saving again under that name asks before it replaces the query.
  addCondition(user, "Cantidad", "Mayor que", "1");
  // No name is typed in this window. Choosing and loading the saved query has left "Por AB" in the
  // name field, so saving meets the existing entry.
  ASSERT_TRUE(user.press("?QBE:Guardar"));
  const auto asked = user.waitMessage();
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(asked->text, "Ya existe la consulta Por AB.\n¿Desea reemplazarla?");
  // Refusing leaves the file as it was but keeps the three conditions in the window, so OK applies
  // them all. Of AB1 and ab2, which both begin with "AB", only AB1 has trans "01", and its
  // quantity 5 is above 1.
  ASSERT_TRUE(user.answer(ui::kButtonNo));
  ASSERT_TRUE(user.press("?OK"));
  ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
  EXPECT_EQ(items(user), (Items{"AB1"}));
  ASSERT_TRUE(user.press("?Close"));
  ASSERT_TRUE(user.finish());
  // The file still holds the two conditions first saved, not the three just applied.
  EXPECT_EQ(ui::decodeConditions(ui::INIClass(options_.settingsFile).Fetch(kFamily, "Por AB")).size(), 2U);
}

TEST_P(QueryTest, WithoutQuickQueriesNoSavedQueryIsOffered) {
  // Must be set before the window opens, since queryLines() reads it once while setting up the
  // query.
  options_.quick = false;
  ui::ScriptedUser user(failTest());
  open(user);
  ASSERT_TRUE(user.press("?Query"));
  ASSERT_TRUE(user.waitWindow(ui::kQueryTitle));
  EXPECT_TRUE(user.hidden("?QBE:Guardar"));
  EXPECT_TRUE(user.hidden("?QBE:Consultas"));
  ASSERT_TRUE(user.press("?Cancel"));
  ASSERT_TRUE(user.waitWindow("Lineas a Consultar"));
  ASSERT_TRUE(user.press("?Close"));
  ASSERT_TRUE(user.finish());
}

VELT1_ON_BOTH_ENGINES(QueryTest);

// Saved values come back as typed: tabs, line breaks and backslashes
// included; lines the file should not hold are passed over.
TEST(QueryConditionsText, SavedConditionsComeBackAsTheyWere) {
  // The saved form separates fields with tabs and conditions with line feeds, so these characters
  // need escaping inside a value. The first value has a real tab, a backslash followed by the
  // letter n, a real line feed and a backslash at the end. Confusing the two forms of "\n" would
  // change it.
  const std::vector<ui::QueryCondition> conditions = {
      {"ARTICULO", ui::QueryOperator::Contains, "a\tb\\n\nc\\"},
      {"Q_MVMES", ui::QueryOperator::Greater, "5"},
      {"TRANS", ui::QueryOperator::NotEqual, ""},
  };
  EXPECT_EQ(ui::decodeConditions(ui::encodeConditions(conditions)), conditions);
  // The first line names an operator that the format does not know and the second has a single
  // field, so both are dropped. The third is still read: bad lines do not spoil the rest.
  EXPECT_EQ(ui::decodeConditions("ARTICULO\tLIKE\tx\nsolo una columna\nTRANS\t=\t01"),
            (std::vector<ui::QueryCondition>{{"TRANS", ui::QueryOperator::Equal, "01"}}));
}

}  // namespace
}  // namespace velt1::test
