/*
 * Lists the payment forms in two sort orders, one for each tab, and lets a row be selected.
 * runSlcFPF builds the window, its manager and the list, joins them with attach and then runs the
 * manager, which fills in the list's orders and fields through SetupBrowses.
 */
#include "pricing/SlcFPF.h"

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"

namespace velt1::pricing {
namespace {

using Kind = ui::ControlKind;

// Widths in characters: the list's dialog units (68, 144, 49, 60) over four.
constexpr ui::ListColumnDef kColumns[] = {
    {.header = "Pago", .picture = "@s16", .width = 17},
    {.header = "Descripcion", .picture = "@s30", .width = 36},
    {.header = "Banco", .picture = "@s2", .width = 12},
    {.header = "Número Cuenta", .picture = "@s15", .width = 15},
};

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::List, .name = "?Browse:1", .columns = kColumns, .rows = 12},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar", .flags = ui::kDefaultButton},
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Pago", .parent = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por Descripción", .parent = "?CurrentTab"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Seleccionar Forma de Pago", .controls = kControls};

class SlcFPFWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  explicit SlcFPFWindow(ui::Window& window) : ProcedureWindow("SlcFPF", window) {
    SecureControls({"?Select:2", "?Close", "?Help"});
  }

  // Must be called before Run, because SetupBrowses uses the pointer without a test. The list is
  // not owned; it lives in runSlcFPF.
  void attach(ui::BrowseClass& forms) {
    forms_ = &forms;
    AddBrowse(forms, {.select = "?Select:2"});
  }

  Level TakeAccepted() override {
    // Closing does not end the method: the base class still handles the accepted button.
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override { OpenRelated("FPF"); }

  void SetupBrowses() override {
    ui::BrowseClass& list = *forms_;
    // A locator belongs to the sort order added just before it, so each pair of calls must stay
    // together.
    list.AddSortOrder("FPFLLAVE", "?Tab:1");
    list.AddLocator(ui::LocatorKind::Step, {}, "FORMAPAGO");
    list.AddSortOrder("FPFLLAVE1", "?Tab:2");
    list.AddLocator(ui::LocatorKind::Step, {}, "DESCRIPCION");
    // Fields fill the columns by position, so this order must match kColumns.
    for (const char* column : {"FORMAPAGO", "DESCRIPCION", "BANCO_C", "CTA_BCO_C"}) list.AddField(column);
  }

 private:
  ui::BrowseClass* forms_ = nullptr;
};

void runSlcFPF() {
  frame::runProcedure([] {
    db::TableManager& forms = qb40::managers().FPF;
    ui::Window window(kWindow, ui::Bindings().record(forms));
    SlcFPFWindow manager(window);
    // The list needs the manager to be built, and attach needs the list, which fixes the order of
    // these lines.
    ui::BrowseClass list(manager, "?Browse:1", forms);
    manager.attach(list);
    manager.Run();
  });
}

const frame::Export kSlcFPF{frame::ProcedureName("SlcFPF").exported, &runSlcFPF, "Seleccionar Forma de Pago",
                            "Precios y Cotizaciones"};

}  // namespace

void SlcFPF() { runSlcFPF(); }

}  // namespace velt1::pricing
