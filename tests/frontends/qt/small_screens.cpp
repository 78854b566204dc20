/*
 * Two small screens over the MVI records: a list with buttons to insert, change and delete, and
 * the form that edits one record. The list's procedures hold the form, and both are also exported
 * under "PRUEBA:" names, so each can be started alone. Both work on the shared MVI manager, opened
 * before the window binds its record and closed after Run. The GLO values tie them together: they
 * limit what the list shows and fill a new record of the form.
 */
#include "small_screens.h"

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "frame/exports.h"
#include "platform/core/date_time.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;

constexpr ui::ListColumnDef kColumns[] = {
    {.header = "Trans", .picture = "@s2"},
    {.header = "Docto", .picture = "@s16"},
    {.header = "Proveedor", .picture = "@s20"},
    {.header = "Fecha", .picture = "@d6"},
};

constexpr ui::ControlDef kListControls[] = {
    {.kind = Kind::Prompt, .text = "Transaccion :"},
    {.kind = Kind::Entry, .use = "MVI:TRANS", .picture = "@s2"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kColumns, .rows = 12},
    {.kind = Kind::Button, .name = "?Insert:2", .text = "&Insertar"},
    {.kind = Kind::Button, .name = "?Change:2", .text = "&Cambiar"},
    {.kind = Kind::Button, .name = "?Delete:2", .text = "&Borrar"},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
constexpr ui::WindowDef kListWindow{.title = "Lista de Prueba", .controls = kListControls};

constexpr ui::ControlDef kFormControls[] = {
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
constexpr ui::WindowDef kFormWindow{.title = "Registro de Prueba", .controls = kFormControls};

class SmallList : public ui::WindowManager {
 public:
  using WindowManager::WindowManager;
  using WindowManager::Run;

  // Not owned. The browse needs the manager for its own construction, so it can only be assigned
  // afterwards; it must be set before Run, because Init uses it unchecked.
  ui::BrowseClass* headers = nullptr;

  // The base goes first, and any level but Benign ends Init before the browse is set up.
  Level Init() override {
    if (const Level level = WindowManager::Init(); level != Level::Benign) return level;
    headers->AddSortOrder("MVILLAVE1");
    // The four ranges hold the list to the current COMPANIA, BODEGA, ANO and MES. PrimeFields of
    // the form writes the same four values, so a record inserted from here falls within the list.
    headers->AddRange("COMPANIA", db::Value{GLO::CIAUSR.get().str()});
    headers->AddRange("BODEGA", db::Value{GLO::BODEGA.get().str()});
    headers->AddRange("ANO", db::Value{GLO::ANO.get().str()});
    headers->AddRange("MES", db::Value{GLO::MES.get().str()});
    headers->AddLocator(ui::LocatorKind::Entry, "?MVI:TRANS");
    // The fields follow the order of kColumns; a change in one needs the same change in the other.
    for (const char* column : {"TRANS", "DOCTO", "IDTERCERO", "F_TRANS"}) headers->AddField(column);
    headers->SetUpdateButtons("?Insert:2", "?Change:2", "?Delete:2", 1);
    procedures = {[] { smallForm(); }};
    return Level::Benign;
  }

  // The base still handles the event after close, so its own work for an accepted control is not
  // skipped.
  Level TakeAccepted() override {
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return WindowManager::TakeAccepted();
  }
};

class SmallForm : public ui::UpdateForm {
 public:
  using UpdateForm::UpdateForm;
  using UpdateForm::Run;

  // The record is filled in the shared buffer before the base method runs, so the base finds these
  // values already in place.
  void PrimeFields() override {
    qb40::MVIRecord& header = qb40::buffers().MVI;
    header.COMPANIA = GLO::CIAUSR.get().str();
    header.BODEGA = GLO::BODEGA.get().str();
    header.ANO = GLO::ANO.get().str();
    header.MES = GLO::MES.get().str();
    header.USUARIO = GLO::USUARIO.get().str();
    header.F_TRANS = today();
    UpdateForm::PrimeFields();
  }
};

const frame::Export kList{"PRUEBA:LISTA", &smallList, "Lista de Prueba", "Pruebas"};
const frame::Export kForm{"PRUEBA:REGISTRO", &smallForm, "Registro de Prueba", "Pruebas", "MVI"};

}  // namespace

void smallList() {
  qb40::Managers& access = qb40::managers();
  access.MVI.open();
  ui::Window window(kListWindow, ui::Bindings().record(access.MVI));
  SmallList list(window);
  // The browse takes the list in its constructor, hence this order. Both are locals, and the
  // pointer in list stays valid for the whole of Run.
  ui::BrowseClass headers(list, "?Browse:1", access.MVI);
  list.headers = &headers;
  list.Run();
  access.MVI.close();
}

void smallForm() {
  ui::ThreadState& thread = ui::threadState();
  // Started on its own, the form finds no request and would not know what to do, so it inserts. A
  // request already set, such as a change, is kept.
  if (thread.GlobalRequest == ui::Request::None) thread.GlobalRequest = ui::Request::Insert;
  qb40::Managers& access = qb40::managers();
  access.MVI.open();
  ui::Window window(kFormWindow, ui::Bindings().record(access.MVI));
  SmallForm form(window, access.MVI);
  form.Run();
  access.MVI.close();
}

}  // namespace velt1::test
