/*
 * Binds a drop list to GLO:TPSLCPAF and calls SlcPAF on accept, the chosen type travelling in that
 * global because the call takes no arguments. The window stays open after the list returns, until
 * the close button ends it. The exported entry and the public function both go through
 * runWinSlcPaf.
 */
#include "dispatch/WinSlcPaf.h"

#include "dispatch/SlcPAF.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "platform/ui/control_def.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Consultas de Despacho";

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?GLO:TPSLCPAF:Prompt", .text = "Tipo de Consulta :"},
    {.kind = Kind::DropList, .use = "GLO:TPSLCPAF", .picture = "@s20", .tip = "Tipo de Consulta",
     .choices = "General|Pendientes|Realizadas|Parciales|Sin Tramite"},
    {.kind = Kind::Button, .name = "?Button2", .text = "Aceptar ", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir "},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

class WinSlcPafWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  explicit WinSlcPafWindow(ui::Window& window) : ProcedureWindow("WinSlcPaf", window) {
    SecureControls({"?Button2", "?Close"});
  }

  // Both buttons go on to the base class after their own work; only ?Close ends the window.
  Level TakeAccepted() override {
    if (fieldIs("?Button2")) {
      // The list opens as a query: no request is handed to it.
      ui::threadState().GlobalRequest = ui::Request::None;
      SlcPAF();
      Reset(true);
    }
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override { OpenTable(qb40::managers().ART); }

  // Runs before the window opens, so the drop list starts at "Pendientes" whatever an earlier
  // window left in the global. WindDepurarPaf writes the same global, so the value can't be relied
  // on between windows.
  Level BeforeOpen() override {
    GLO::TPSLCPAF.set("Pendientes");
    return Level::Benign;
  }
};

void runWinSlcPaf() {
  frame::runProcedure([] {
    ui::Window window(kWindow, ui::Bindings().local("GLO:TPSLCPAF", GLO::TPSLCPAF));
    WinSlcPafWindow manager(window);
    manager.Run();
  });
}

const frame::Export kWinSlcPaf{frame::ProcedureName("WinSlcPaf"), &runWinSlcPaf, kTitle, "Despachos"};

}  // namespace

void WinSlcPaf() { runWinSlcPaf(); }

}  // namespace velt1::dispatch
