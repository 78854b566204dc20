// A demonstration form over the transaction headers, exported as
// "VELT1:DEMOMVI", that shows the window run-time and `velt1 run` working
// before the real procedures exist: it records a header of the current
// company, warehouse and period.
#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "frame/exports.h"
#include "platform/core/date_time.h"
#include "platform/ui/control_def.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"

namespace velt1::frame {
namespace {

using Kind = ui::ControlKind;

// Company, warehouse, period and user have no control here; PrimeFields fills them, so the person
// sees only the fields that may be typed.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .text = "Transaccion :"},
    {.kind = Kind::Entry, .use = "MVI:TRANS", .picture = "@s2", .tip = "Tipo de transaccion",
     .flags = ui::kRequired},
    {.kind = Kind::Prompt, .text = "Documento :"},
    {.kind = Kind::Entry, .use = "MVI:DOCTO", .picture = "@s16"},
    {.kind = Kind::Prompt, .text = "Proveedor :"},
    {.kind = Kind::Entry, .use = "MVI:IDTERCERO", .picture = "@s20"},
    {.kind = Kind::Prompt, .text = "Fecha :"},
    {.kind = Kind::Entry, .use = "MVI:F_TRANS", .picture = "@d6"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = "Demostracion Movimiento de Inventarios", .controls = kControls};

class DemoForm : public ui::UpdateForm {
 public:
  using UpdateForm::UpdateForm;
  using UpdateForm::Run;

  // Writes the defaults into the MVI buffer. F_TRANS also has an entry on the form, so its date
  // can be typed over; the other five come only from the globals.
  void PrimeFields() override {
    qb40::MVIRecord& header = qb40::buffers().MVI;
    header.COMPANIA = GLO::CIAUSR.get().str();
    header.BODEGA = GLO::BODEGA.get().str();
    header.ANO = GLO::ANO.get().str();
    header.MES = GLO::MES.get().str();
    header.USUARIO = GLO::USUARIO.get().str();
    header.F_TRANS = today();
    // The base runs last, when the record already holds these values.
    UpdateForm::PrimeFields();
  }
};

void DemoMVI() {
  ui::ThreadState& thread = ui::threadState();
  // Started directly, with no request waiting, the form inserts a new header. A request that is
  // already set, such as a delete, stays as it is.
  if (thread.GlobalRequest == ui::Request::None) thread.GlobalRequest = ui::Request::Insert;
  qb40::Managers& access = qb40::managers();
  access.MVI.open();
  ui::Window window(kWindow, ui::Bindings().record(access.MVI));
  DemoForm form(window, access.MVI);
  form.Run();
  access.MVI.close();
}

// Constructed as the library loads, which puts DemoMVI in the registry; the name must match the
// one DemoList passes to findExport.
const Export kDemoMVI{"VELT1:DEMOMVI", &DemoMVI, "Demostración Movimiento de Inventarios", "Demostración"};

}  // namespace
}  // namespace velt1::frame
