// The security editor: for now it shows the procedure's securable controls
// and fields as the frame gathered them.
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "interfaces/nuv40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/memory_list_source.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::nuv40 {
namespace {

using Kind = ui::ControlKind;

constexpr ui::ListColumnDef kControlColumns[] = {{.header = "Control", .picture = "@s40"}};
constexpr ui::ListColumnDef kFieldColumns[] = {{.header = "Campo", .picture = "@s40"},
                                               {.header = "Archivo", .picture = "@s40"}};
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .text = "Procedimiento :"},
    {.kind = Kind::String, .name = "?Proceso"},
    {.kind = Kind::List, .name = "?Controles", .columns = kControlColumns, .rows = 12},
    {.kind = Kind::List, .name = "?Campos", .columns = kFieldColumns, .rows = 6},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
constexpr ui::WindowDef kWindow{.title = "Seguridad por Procedimiento", .controls = kControls};

class Editor : public ui::WindowManager {
 public:
  using WindowManager::WindowManager;
  Level TakeAccepted() override {
    if (fieldIs("?Close")) close(ui::Response::Completed);
    return WindowManager::TakeAccepted();
  }
};

}  // namespace

void NUV045(ControlQueue& controls, FieldQueue& fields) {
  ui::Window window(kWindow);
  window.setText("?Proceso", clip(NUV::PROCESO.get().str()));
  ui::MemoryListSource controlRows = ui::listOf(controls, [](const NUVQUEUECTL& row) {
    return std::vector<ui::ListCell>{{clip(row.NOMBRECONTROL.str())}};
  });
  ui::MemoryListSource fieldRows = ui::listOf(fields, [](const NUVQUEUECMP& row) {
    return std::vector<ui::ListCell>{{clip(row.NOMBRECAMPO.str())}, {clip(row.ARCHIVO.str())}};
  });
  window.setSource("?Controles", &controlRows);
  window.setSource("?Campos", &fieldRows);
  Editor editor(window);
  editor.Run();
}

}  // namespace velt1::nuv40
