// A demonstration list of the transaction headers of the current company,
// warehouse and period, exported as "VELT1:DEMOBRWMVI": it shows the browse
// and `velt1 run` working before the real procedures exist. Its update
// buttons open the demonstration form "VELT1:DEMOMVI".
#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "frame/exports.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::frame {
namespace {

using Kind = ui::ControlKind;

// Same order as the AddField calls in Init: TRANS under Trans, then DOCTO, IDTERCERO, and F_TRANS
// under Fecha. A column added here needs its field added there in the same place.
constexpr ui::ListColumnDef kColumns[] = {
    {.header = "Trans", .picture = "@s2"},
    {.header = "Docto", .picture = "@s16"},
    {.header = "Proveedor", .picture = "@s20"},
    {.header = "Fecha", .picture = "@d6"},
};

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .text = "Transaccion :"},
    {.kind = Kind::Entry, .use = "MVI:TRANS", .picture = "@s2"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kColumns, .rows = 12},
    {.kind = Kind::Button, .name = "?Insert:2", .text = "&Insertar"},
    {.kind = Kind::Button, .name = "?Change:2", .text = "&Cambiar"},
    {.kind = Kind::Button, .name = "?Delete:2", .text = "&Borrar"},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
constexpr ui::WindowDef kWindow{.title = "Demostracion Lista de Movimientos", .controls = kControls};

class DemoList : public ui::WindowManager {
 public:
  using WindowManager::WindowManager;
  using WindowManager::Run;

  // Set by DemoBrwMVI after construction, since the browse itself takes the list in its
  // constructor. Init uses it, so it must be set before Run.
  ui::BrowseClass* headers = nullptr;

  Level Init() override {
    if (const Level level = WindowManager::Init(); level != Level::Benign) return level;
    headers->AddSortOrder("MVILLAVE1");
    // The four ranges take their values from the globals once, as the window starts, and hold the
    // list to one year and month of one warehouse.
    headers->AddRange("COMPANIA", db::Value{GLO::CIAUSR.get().str()});
    headers->AddRange("BODEGA", db::Value{GLO::BODEGA.get().str()});
    headers->AddRange("ANO", db::Value{GLO::ANO.get().str()});
    headers->AddRange("MES", db::Value{GLO::MES.get().str()});
    headers->AddLocator(ui::LocatorKind::Entry, "?MVI:TRANS");
    for (const char* column : {"TRANS", "DOCTO", "IDTERCERO", "F_TRANS"}) headers->AddField(column);
    headers->SetUpdateButtons("?Insert:2", "?Change:2", "?Delete:2", 1);
    // The form is looked up by name on each call, so the order in which the two exports register
    // does not matter. When nothing is registered under that name, the call does nothing.
    procedures = {[] {
      if (Procedure form = findExport("VELT1:DEMOMVI")) form();
    }};
    return Level::Benign;
  }

  Level TakeAccepted() override {
    // The base handler still runs after the close request, and its level is what the caller gets.
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return WindowManager::TakeAccepted();
  }
};

void DemoBrwMVI() {
  qb40::Managers& access = qb40::managers();
  access.MVI.open();
  // Built in this order because the list takes the window and the browse takes the list; they are
  // destroyed in reverse.
  ui::Window window(kWindow, ui::Bindings().record(access.MVI));
  DemoList list(window);
  ui::BrowseClass headers(list, "?Browse:1", access.MVI);
  list.headers = &headers;
  list.Run();
  access.MVI.close();
}

const Export kDemoBrwMVI{"VELT1:DEMOBRWMVI", &DemoBrwMVI, "Demostración Lista de Movimientos", "Demostración"};

}  // namespace
}  // namespace velt1::frame
