// The classifier fields on a form other than the line form: a count row
// that carries three of the dimensions and no third party, set up from the
// company's classifier types, through the scripted user on both engines.
#include "transactions/classifiers.h"

#include <gtest/gtest.h>

#include <string>

#include "interfaces/qb40.h"
#include "platform/ui/control_def.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"
#include "support/database_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;

// The layout in runCountForm finds these controls by name, not by position: here the cost centre
// stands first, there it is the third dimension. Each use name needs a binding of the same name,
// which runCountForm makes for the entries and bindDescriptions for the description strings.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?CCOSTO:Prompt", .text = "CCosto :"},
    {.kind = Kind::Entry, .name = "?CCOSTO", .use = "LOC:CCOSTO", .picture = "@s20"},
    {.kind = Kind::Button, .name = "?BtnCcosto", .text = "..."},
    {.kind = Kind::String, .name = "?DescCcosto", .use = "LOC:DESCCCOSTO", .picture = "@s25"},
    {.kind = Kind::Prompt, .name = "?UBICACION:Prompt", .text = "Ubicación :"},
    {.kind = Kind::Entry, .name = "?UBICACION", .use = "LOC:UBICACION", .picture = "@s20"},
    {.kind = Kind::Button, .name = "?BtnUbicacion", .text = "..."},
    {.kind = Kind::String, .name = "?DescUbicacion", .use = "LOC:DESCUBICACION", .picture = "@s25"},
    {.kind = Kind::Prompt, .name = "?AREA:Prompt", .text = "Area :"},
    {.kind = Kind::Entry, .name = "?AREA", .use = "LOC:AREA", .picture = "@s20"},
    {.kind = Kind::Button, .name = "?BtnArea", .text = "..."},
    {.kind = Kind::String, .name = "?DescArea", .use = "LOC:DESCAREA", .picture = "@s25"},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = "Conteo de Prueba", .controls = kControls};

class CountForm : public ui::WindowManager {
 public:
  CountForm(ui::Window& window, transactions::ClassifierFields& classifiers)
      : WindowManager(window), classifiers_(classifiers) {}
  // The classifiers see each accepted control first. When they return a level, that is the answer
  // and the base class is not called; an empty result passes the control on, as for the cancel
  // button.
  Level TakeAccepted() override {
    if (const auto handled = classifiers_.accepted()) return *handled;
    return WindowManager::TakeAccepted();
  }

 private:
  // Not owned. The object must outlive the form, which holds because runCountForm declares it
  // earlier.
  transactions::ClassifierFields& classifiers_;
};

// The row's columns; the area starts with a value, the others empty.
struct CountRow {
  Text<20> ubicacion;
  Text<20> area = "AR1";
  Text<20> ccosto;
};

// Builds and runs the form in the order the parts depend on each other. The layout and the
// bindings refer to the columns of the local row, so the row is declared first and stays alive
// until the form is done. The descriptions are bound before the window is built from the bindings,
// and the classifiers are attached before Init.
void runCountForm() {
  CountRow row;
  transactions::ClassifierLayout layout;
  // Three dimensions are filled in and the rest of the layout keeps its defaults, which is how a
  // form says that it lacks the others.
  layout.dimensions[0] = {.column = &row.ubicacion, .entry = "?UBICACION", .prompt = "?UBICACION:Prompt",
                          .button = "?BtnUbicacion", .description = "LOC:DESCUBICACION"};
  layout.dimensions[1] = {.column = &row.area, .entry = "?AREA", .prompt = "?AREA:Prompt", .button = "?BtnArea",
                          .description = "LOC:DESCAREA"};
  layout.dimensions[2] = {.column = &row.ccosto, .entry = "?CCOSTO", .prompt = "?CCOSTO:Prompt",
                          .button = "?BtnCcosto", .description = "LOC:DESCCCOSTO"};
  transactions::ClassifierFields classifiers(layout);
  ui::Bindings bindings;
  bindings.local("LOC:UBICACION", row.ubicacion).local("LOC:AREA", row.area).local("LOC:CCOSTO", row.ccosto);
  classifiers.bindDescriptions(bindings);
  ui::Window window(kWindow, bindings);
  CountForm form(window, classifiers);
  classifiers.attach(form);
  form.Init();
  // Runs after Init and before Ask, so the entries are already enabled, disabled and described
  // when the user first gets the window. The test reads the description of AR1 without typing
  // anything.
  classifiers.CargarDimensionesCompania();
  form.Ask();
  form.Kill();
}

class ClassifierFieldsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    // When the tables cannot be set up there is nothing to insert into, so the seeding is left
    // out.
    if (!setUpTables()) return;
    GLO::CIAUSR.set("EMP1");
    // The company's types: the location (hierarchical, its area child
    // defined) and a cost centre nobody defined; another company's area.
    exec("INSERT INTO TRC (COMPANIA, INDICE, DESCRIPCION, INDJERARQUIA) VALUES "
         "('EMP1', 'Ubicacion', 'Ubicacion', '1'), ('EMP1', 'AREA', 'Area', '0'), "
         "('EMP1', 'Ccosto', 'Centro de costo', '0'), ('EMP2', 'Seccion', 'Seccion', '0')");
    // This table decides which types count as defined. Ccosto has a row for EMP1 above but none
    // here, so its entry ends up disabled; Seccion has one here but belongs to EMP2 above.
    exec("INSERT INTO DTR (INDICE, DESCRIPCION, INDCIA) VALUES ('Ubicacion', 'Ubicacion', 0), "
         "('AREA', 'Area', 0), ('Seccion', 'Seccion', 0)");
    exec("INSERT INTO DTS (INDICE, CODIGO, DESCRIPCION) VALUES ('Ubicacion', 'U1', 'Planta uno'), "
         "('AREA', 'AR1', 'Bodega norte'), ('AREA', 'AR2', 'Bodega sur')");
    // U1 is linked to AR2 while the row starts with AR1, so the fill from the parent shows as a
    // change of value.
    exec("INSERT INTO DTUP (COMPANIA, INDICEPAPA, CODIGOPAPA, INDICEHIJO, CODIGOHIJO) VALUES "
         "('EMP1', 'Ubicacion', 'U1', 'AREA', 'AR2')");
  }
  void TearDown() override {
    user_.finish();
    DatabaseTest::TearDown();
  }
  ui::ScriptedUser user_{failTest()};
};

TEST_P(ClassifierFieldsTest, ACountRowTakesEveryClassifierOfTheCompany) {
  user_.start([] { runCountForm(); });
  ASSERT_TRUE(user_.waitWindow("Conteo de Prueba"));
  struct Case {
    const char* entry;
    bool used;
  };
  // One flag drives both checks: a classifier in use is required and enabled, one not in use is
  // neither.
  for (const Case& c : {Case{"?UBICACION", true}, Case{"?AREA", true}, Case{"?CCOSTO", false}}) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(user_.required(c.entry), c.used);
    EXPECT_EQ(user_.disabled(c.entry), !c.used);
  }
  EXPECT_EQ(user_.text("?DescArea"), "Bodega norte") << "the row's value is described at set-up";
  // A parent value fills its child, which is a classifier of the company.
  ASSERT_TRUE(user_.type("?UBICACION", "U1"));
  EXPECT_EQ(user_.text("?DescUbicacion"), "Planta uno");
  EXPECT_EQ(user_.text("?AREA"), "AR2");
  EXPECT_EQ(user_.text("?DescArea"), "Bodega sur");
  ASSERT_TRUE(user_.press("?Cancel"));
}

VELT1_ON_BOTH_ENGINES(ClassifierFieldsTest);

}  // namespace
}  // namespace velt1::test
