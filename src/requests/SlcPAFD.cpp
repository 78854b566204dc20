/*
 * Shows two linked lists, the requests of one distributor above and the state "2" items of the
 * highlighted request below, and lets the user select one of those items. The distributor, the
 * request to leave out and the title type arrive in GLO variables, so they must be set before
 * SlcPAFD runs. SlcPAFDWindow turns them into filters and ranges. As rows load, each list works
 * out its values in the shared Locals, then lets the base class fill the row.
 */
#include "requests/SlcPAFD.h"

#include <string>

#include "frame/exports.h"
#include "frame/item_article.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "requests/balance_request_list.h"
#include "requests/request_globals.h"

namespace velt1::requests {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Articulos Pendientes";

// Columns pair with the request list's AddField calls by position: these eleven take its first
// eleven fields, and COMPANIA, the twelfth, travels unseen. A column added or moved here needs the
// same change in SetupBrowses.
constexpr ui::ListColumnDef kRequestColumns[] = {
    {.header = "Código de la Bodega", .picture = "@s2"},
    {.header = "Solicitud No.", .picture = "@s16"},
    {.header = "Distribuidor", .picture = "@s20"},
    {.header = "Entregar A", .picture = "@s30"},
    {.header = "Fecha", .picture = "@d6."},
    {.header = "Solicitada", .picture = "@n11.2", .group = "Cantidades"},
    {.header = "Aprobada", .picture = "@n11.2", .group = "Cantidades"},
    {.header = "Saldo", .picture = "@n-15.2", .group = "Cantidades"},
    {.header = "Nombre del Solicitante", .picture = "@s30"},
    {.header = "Cantidad Total Aprobada", .picture = "@n11.2"},
    {.header = "CNSPAF", .picture = "@s40"},
};

// Thirteen columns for the item list's first thirteen fields, again matched by position; the
// fourteenth, CNSPAF, has no column. The column without a header shows the stored ESTADO code, and
// "Estado" beside it the text from Locals.
constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Bodega de Entrega", .picture = "@s2", .group = "Articulo"},
    {.header = "Item", .picture = "@n04", .group = "Articulo"},
    {.header = "Codigo", .picture = "@s16", .group = "Articulo"},
    {.header = "Descripcion", .picture = "@s60", .group = "Articulo"},
    {.header = "Presentacion", .picture = "@s80", .group = "Articulo"},
    {.header = "", .picture = "@s1"},
    {.header = "Estado", .picture = "@s20"},
    {.header = "Solicitada", .picture = "@n9.2", .group = "Cantidades"},
    {.header = "Aprobada", .picture = "@n9.2", .group = "Cantidades"},
    {.header = "Saldo", .picture = "@n-10.2", .group = "Cantidades"},
    {.header = "Parcial", .picture = "@n9.2", .group = "Cantidades"},
    {.header = "Precio Unitario", .picture = "@n13.2"},
    {.header = "Unidad de despacho", .picture = "@s4"},
};

// An entry without a name of its own is addressed by "?" and its use variable, as "?PAF:PEDIDO" is
// in SecureControls and AddLocator. Renaming a control here means changing those strings too.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "Bodega :"},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "GLO:BODEGA", .picture = "@s2"},
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Solicitud", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Solicitud :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:PEDIDO", .picture = "@s16", .tip = "Número de Pedido", .parent = "?Tab:1"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por Fecha", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?PAF:F_PEDIDO:Prompt", .text = "Fecha :", .parent = "?Tab:2"},
    {.kind = Kind::Entry, .use = "PAF:F_PEDIDO", .picture = "@d6.", .tip = "Fecha de Emisión", .parent = "?Tab:2"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kRequestColumns, .rows = 6},
    {.kind = Kind::Button, .name = "?Select", .text = "&Seleccionar"},
    {.kind = Kind::String, .name = "?PAF:IDCONTRATANTE", .use = "PAF:IDCONTRATANTE", .picture = "@s20"},
    {.kind = Kind::String, .name = "?PRO:RAZONSOCIAL", .use = "PRO:RAZONSOCIAL", .picture = "@s60"},
    {.kind = Kind::Sheet, .name = "?ItemTab"},
    {.kind = Kind::Tab, .name = "?Tab:3", .text = "Por Item", .parent = "?ItemTab"},
    {.kind = Kind::List, .name = "?Browse:2", .parent = "?Tab:3", .columns = kItemColumns, .rows = 6},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// The window's title for the dispatch query that left GLO:TPSLCPAF.
std::string titleFor(std::string_view queryType) {
  // Case and trailing blanks are ignored, so "pendientes " still matches PENDIENTES. A blank or
  // unknown type falls through to the window's default title.
  const std::string type = upper(clip(queryType));
  if (type == "GENERAL") return "Consultar Despacho de Solicitudes Generales";
  if (type == "PENDIENTES") return "Consultar Despacho de Solicitudes Pendientes";
  if (type == "REALIZADAS") return "Consultar Despacho de Solicitudes Realizadas";
  if (type == "PARCIALES") return "Consultar Despacho de Solicitudes Parciales";
  return std::string(kTitle);
}

// One set of variables serves row after row, so a row's values must be complete before its base
// SetQueueRecord call. The lists keep references to it, so it must outlive them.
struct Locals {
  double SALDO = 0;
  double SALDOPIL = 0;
  Text<20> ESTADO;
  Text<60> DESCRIPCION;
  Text<80> PRESENTACION;
  Text<20> company;
};

class RequestList : public BalanceRequestList {
 public:
  RequestList(ui::WindowManager& manager, Locals& loc) : BalanceRequestList(manager, "?Browse:1", loc.SALDO) {}
};

// The pending items of the highlighted request, each with its article as
// the warehouse that delivers it holds it.
class ItemList : public ui::BrowseClass {
 public:
  ItemList(ui::WindowManager& manager, Locals& loc)
      : BrowseClass(manager, "?Browse:2", qb40::managers().PAFD), loc_(loc) {}
  void SetQueueRecord(ui::BrowseRow& row) override {
    qb40::Buffers& b = qb40::buffers();
    const qb40::PAFDRecord& item = b.PAFD;
    // Both the request and the item decide the delivering warehouse, so the PAF buffer must still
    // hold the request that owns this item. The article has to be read before its description and
    // presentation are copied below.
    frame::readArticle(frame::deliveringWarehouse(b.PAF, item), item.ARTICULO.str());
    loc_.DESCRIPCION = b.ART.DESCRIPCION.str();
    loc_.PRESENTACION = b.ART.PRESENTACION.str();
    // Both approved quantities come off the requested one: 100 requested, 60 in Q_P_APROB_T and 15
    // in Q_P_APROB_P leave 25. Over-approval gives a negative balance, which the column's picture
    // can show.
    loc_.SALDOPIL = item.Q_P_SOLICITA - item.Q_P_APROB_T - item.Q_P_APROB_P;
    // A fixed text is enough because the list's filter admits state "2" only.
    loc_.ESTADO = "PENDIENTE";
    BrowseClass::SetQueueRecord(row);
  }

 private:
  Locals& loc_;
};

class SlcPAFDWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  SlcPAFDWindow(ui::Window& window, Locals& loc) : ProcedureWindow("SlcPAFD", window), loc_(loc) {
    SecureControls({"?Close", "?Help", "?Select:2", "?Select", "?PAF:PEDIDO"});
  }

  // Has to be called before Run(), since SetupBrowses and TakeAccepted use both pointers without a
  // null test. Only the item list gets a select button here; the one under the request list is
  // handled in TakeAccepted.
  void attach(RequestList& requests, ItemList& items) {
    requests_ = &requests;
    items_ = &items;
    AddBrowse(requests);
    AddBrowse(items, {.select = "?Select:2"});
  }

  Level TakeAccepted() override {
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    // The request list's button hands back the highlighted item, and only
    // while there is one.
    if (fieldIs("?Select") && items_->current() != nullptr) items_->Select();
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.PAF, &access.PAFD, &access.ART}) OpenTable(*table);
  }

  Level BeforeOpen() override {
    GLO::CANTPENDIENTE = 0;
    window().setTitle(titleFor(GLO::TPSLCPAF.get().str()));
    loc_.company = clip(GLO::CIAUSR.get().str());
    return Level::Benign;
  }

  void SetupBrowses() override {
    RequestList& requests = *requests_;
    // The inner parentheses keep the two states together: without them AND would bind first, and
    // state "4" requests of other distributors would pass. The last condition leaves out the
    // request named in GLO:PEDIDOVEHICULO, so only other requests are listed.
    requests.SetFilter(frame::joinConditions(
        {"(PAF.TRAMITE = " + drom::FNSQLFMT("4") + " OR PAF.TRAMITE = " + drom::FNSQLFMT("5") + ")",
         "PAF.IDCONTRATANTE = " + drom::FNSQLFMT(clip(GLO::IDCONTRATANTE.str())),
         "PAF.PEDIDO <> " + drom::FNSQLFMT(clip(GLO::PEDIDOVEHICULO.str()))}));
    requests.AddSortOrder("PAFLLAVE", "?Tab:1");
    requests.AddRange("COMPANIA", ui::Binding(loc_.company));
    requests.AddLocator(ui::LocatorKind::Entry, "?PAF:PEDIDO");
    // AddRange and AddLocator apply to the sort order added just before them, so the date order
    // repeats the company range. Without it, that tab would not be limited to the user's company.
    requests.AddSortOrder("PAFLLAVE2", "?Tab:2");
    requests.AddRange("COMPANIA", ui::Binding(loc_.company));
    requests.AddLocator(ui::LocatorKind::Entry, "?PAF:F_PEDIDO");
    for (const char* column : {"BODEGA", "PEDIDO", "IDCONTRATANTE", "NOM_ENTREGA", "F_PEDIDO", "Q_T_PEDIDA",
                               "Q_T_APROBADA"}) {
      requests.AddField(column);
    }
    requests.AddField(ui::Binding(loc_.SALDO));
    for (const char* column : {"NOM_PIDIO", "Q_T_APROBADA", "CNSPAF", "COMPANIA"}) requests.AddField(column);

    ItemList& items = *items_;
    items.SetFilter("PAFD.ESTADO = " + drom::FNSQLFMT("2"));
    items.AddSortOrder("PAFDLLAVE0");
    items.AddRange(static_cast<ui::BrowseClass&>(requests), ui::ColumnPairs{{"CNSPAF", "CNSPAF"}});
    items.AddLocator(ui::LocatorKind::Entry, {}, "ITEM_P");
    for (const char* column : {"BODEGAENTREGA", "ITEM_P", "ARTICULO"}) items.AddField(column);
    items.AddField(ui::Binding(loc_.DESCRIPCION));
    items.AddField(ui::Binding(loc_.PRESENTACION));
    items.AddField("ESTADO");
    items.AddField(ui::Binding(loc_.ESTADO));
    items.AddField("Q_P_SOLICITA");
    items.AddField("Q_P_APROB_T");
    items.AddField(ui::Binding(loc_.SALDOPIL));
    for (const char* column : {"Q_P_APROB_P", "PRECIO", "UNDCIAL", "CNSPAF"}) items.AddField(column);
  }

 private:
  Locals& loc_;
  RequestList* requests_ = nullptr;
  ItemList* items_ = nullptr;
};

void runSlcPAFD() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    Locals loc;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAF)
                                   .record(access.PRO)
                                   .local("GLO:BODEGA", GLO::BODEGA));
    // The order matters: the manager and the lists keep references to loc, the lists take the
    // manager, and attach needs both lists. All are locals, so each opening starts with fresh
    // ones.
    SlcPAFDWindow manager(window, loc);
    RequestList requests(manager, loc);
    ItemList items(manager, loc);
    manager.attach(requests, items);
    manager.Run();
  });
}

const frame::Export kSlcPAFD{frame::ProcedureName("SlcPAFD"), &runSlcPAFD, kTitle, "Solicitudes de Salida"};

}  // namespace

void SlcPAFD() { runSlcPAFD(); }

}  // namespace velt1::requests
