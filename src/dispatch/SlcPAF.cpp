/*
 * Shows a window with the company's requests and, below them, the items of the highlighted
 * request. The query type in GLO:TPSLCPAF sets the title, adds a condition to the filter and is
 * tested again on the rows as they are validated. The window class keeps a base filter in base_;
 * refreshing rebuilds it, and a search sends a copy with one more condition. Both lists work
 * through the shared qb40 buffers and the Locals of the running call. The browses have to be
 * attached before Run, and OpenTables has to come before SetupBrowses, whose first filter depends
 * on the warehouse switch read there.
 */
#include "dispatch/SlcPAF.h"

#include <charconv>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "dispatch/query_type.h"
#include "frame/exports.h"
#include "frame/item_article.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "requests/balance_request_list.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Despacho de Solicitudes";

// The columns match the fields by position: SetupBrowses adds its fields in this same order, so a
// column inserted here needs its AddField at the same place. Q_T_APROBADA is added twice because
// it feeds both "Aprobada" and "Cantidad Total Aprobada".
constexpr ui::ListColumnDef kRequestColumns[] = {
    {.header = "Código de la Bodega", .picture = "@s2"},
    {.header = "Solicitud No.", .picture = "@s16"},
    {.header = "Nro Navegacion", .picture = "@s20"},
    {.header = "Entregar A", .picture = "@s30"},
    {.header = "Fecha", .picture = "@d6."},
    {.header = "Solicitada", .picture = "@n11.2", .group = "Cantidades"},
    {.header = "Aprobada", .picture = "@n11.2", .group = "Cantidades"},
    {.header = "Saldo", .picture = "@n-15.2", .group = "Cantidades"},
    {.header = "Cantidad Total Aprobada", .picture = "@n11.2", .right = true},
    {.header = "Nombre del Solicitante", .picture = "@s30"},
    {.header = "CNSPAF", .picture = "@s40"},
};

// These also pair by position with the AddField calls on the item list. "Descripcion" and "Saldo"
// are filled from Locals, not from a PAFD column.
constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Bodega de Entrega", .picture = "@s2"},
    {.header = "Item", .picture = "@n04"},
    {.header = "Artículo", .picture = "@s16"},
    {.header = "Descripcion", .picture = "@s60"},
    {.header = "Solicitada", .picture = "@n9.2", .group = "Cantidades"},
    {.header = "Aprobada", .picture = "@n9.2", .group = "Cantidades"},
    {.header = "Saldo", .picture = "@n-10.2", .group = "Cantidades"},
    {.header = "Parcial", .picture = "@n9.2", .group = "Cantidades"},
    {.header = "Precio Unitario", .picture = "@n13.2"},
};

// The entries and the spin box have no name of their own; the window class addresses them by "?"
// plus their use, as in "?LOC:PEDIDO".
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "Bodega :"},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "GLO:BODEGA", .picture = "@s2"},
    {.kind = Kind::List, .name = "?List", .columns = kRequestColumns, .rows = 7},
    {.kind = Kind::Sheet, .name = "?ItemSheet"},
    {.kind = Kind::Tab, .name = "?Tab:Item", .text = "Por Item", .parent = "?ItemSheet"},
    {.kind = Kind::List, .name = "?Browse:1", .parent = "?Tab:Item", .columns = kItemColumns, .rows = 5},
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Solicitud", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?LOC:PEDIDO:Prompt", .text = "Solicitud :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "LOC:PEDIDO", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por Fecha", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?LOC:F_PEDIDO:Prompt", .text = "Fecha :", .parent = "?Tab:2"},
    {.kind = Kind::Spin, .use = "LOC:F_PEDIDO", .picture = "@d6.", .parent = "?Tab:2"},
    {.kind = Kind::Tab, .name = "?Tab:3", .text = "Por Nro Navegación", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?LOC:NAVEGACION:Prompt", .text = "Nro Navegación :", .parent = "?Tab:3"},
    {.kind = Kind::Entry, .use = "LOC:NAVEGACION", .picture = "@s20", .parent = "?Tab:3"},
    {.kind = Kind::String, .name = "?PRO:RAZONSOCIAL", .use = "PRO:RAZONSOCIAL", .picture = "@s60"},
    {.kind = Kind::String, .name = "?PAF:IDCONTRATANTE", .use = "PAF:IDCONTRATANTE", .picture = "@s20"},
    {.kind = Kind::Button, .name = "?Select", .text = "&Seleccionar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Refrescar", .text = "Refrescar"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// The search that the accepted field asks for.
enum class Search { None, Number, Navigation, Date };

// The window and both lists keep bindings or references to these fields, so one instance has to
// outlive them during a run.
struct Locals {
  Text<20> PEDIDO;
  Date F_PEDIDO = 0;
  Text<20> NAVEGACION;
  // Shared by both lists: the request list is constructed with it, and the item list sets it again
  // from the PAF buffer for each row it fills.
  double SALDO = 0;
  double SALDOPIL = 0;
  Text<60> DESCRIPCION;
  Text<20> company;
};

// A text holding a number, as the request parameters keep their switches;
// 0 when it holds none.
double switchValue(std::string_view text) {
  const std::string number = trim(text);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The number has to use up the whole trimmed text: "1" gives 1, while "1x" stops early and gives
  // 0, as does an empty text.
  return error == std::errc{} && end == number.data() + number.size() ? value : 0.0;
}

// The typed request number as eight digits with leading zeros; text that is
// not a number becomes eight zeros.
std::string paddedNumber(std::string_view typed) {
  const auto picture = parsePicture("@n08");
  const std::optional<double> number = readNumber(typed, *picture);
  // Typing 123 gives "00000123", the form in which the search compares PEDIDO.
  return format(number.value_or(0.0), *picture);
}

// Gives the date as year, month and day without separators: 5 March 2024 becomes "20240305". The
// zero padding keeps the result at eight digits for four-digit years.
std::string dateDigits(Date date) {
  const YearMonthDay d = splitDate(date);
  return fmt::format("{:04}{:02}{:02}", d.year, d.month, d.day);
}

class RequestList : public requests::BalanceRequestList {
 public:
  RequestList(ui::WindowManager& manager, Locals& loc) : BalanceRequestList(manager, "?List", loc.SALDO) {}

  // Drops a row whose requested and approved totals do not fit the query type before the base
  // class gets to judge it. The type is read from the global on each call, so a changed
  // GLO:TPSLCPAF takes effect on the next row validated.
  ui::RecordStatus ValidateRecord() override {
    const qb40::PAFRecord& request = qb40::buffers().PAF;
    const QueryType type = queryTypeOf(GLO::TPSLCPAF.get().str());
    if (!requestPasses(type, request.Q_T_PEDIDA, request.Q_T_APROBADA)) return ui::RecordStatus::Filtered;
    return BalanceRequestList::ValidateRecord();
  }
};

// Each item with its article as the warehouse that delivers it holds it: the
// item's own delivering warehouse, else the request's.
class ItemList : public ui::BrowseClass {
 public:
  ItemList(ui::WindowManager& manager, Locals& loc)
      : BrowseClass(manager, "?Browse:1", qb40::managers().PAFD), loc_(loc) {}

  // The bound locals are filled before the base call, because the row's description and balance
  // come from them. Setting them afterwards would put the previous item's values on this row.
  void SetQueueRecord(ui::BrowseRow& row) override {
    qb40::Buffers& b = qb40::buffers();
    const qb40::PAFDRecord& item = b.PAFD;
    loc_.SALDO = b.PAF.Q_T_PEDIDA - b.PAF.Q_T_APROBADA;
    // The article lands in the shared ART buffer, so the description can only be taken after this
    // read.
    frame::readArticle(frame::deliveringWarehouse(b.PAF, item), item.ARTICULO.str());
    loc_.DESCRIPCION = b.ART.DESCRIPCION.str();
    // The item's own balance: 10 requested and 4 approved in total leave 6.
    loc_.SALDOPIL = item.Q_P_SOLICITA - item.Q_P_APROB_T;
    BrowseClass::SetQueueRecord(row);
  }

 private:
  Locals& loc_;
};

// Owns the filter logic of the window but not the lists, which runSlcPAF creates and hands over
// through attach.
class SlcPAFWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  SlcPAFWindow(ui::Window& window, Locals& loc) : ProcedureWindow("SlcPAF", window), loc_(loc) {
    SecureControls({"?Close", "?Help", "?Select", "?Refrescar", "?LOC:PEDIDO", "?LOC:NAVEGACION"});
  }

  // The lists take the manager in their constructors, so they cannot exist before it and are
  // passed in afterwards. Only the request list is given the select button, which makes a request,
  // not an item, the thing chosen.
  void attach(RequestList& requests, ItemList& items) {
    requests_ = &requests;
    items_ = &items;
    AddBrowse(requests, {.select = "?Select"});
    AddBrowse(items);
  }

  // Each accepted field triggers at most one action of this window, and the base handler runs
  // afterwards in every case, even after close.
  Level TakeAccepted() override {
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    if (fieldIs("?Refrescar")) FiltroConsultaDespacho();
    if (fieldIs("?LOC:PEDIDO")) BuscarSolicitudDespacho(Search::Number);
    if (fieldIs("?LOC:NAVEGACION")) BuscarSolicitudDespacho(Search::Navigation);
    if (fieldIs("?LOC:F_PEDIDO")) BuscarSolicitudDespacho(Search::Date);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.ART, &access.PAF, &access.PAFD, &access.VSS, &access.PRO}) {
      OpenTable(*table);
    }
    qb40::Buffers& b = qb40::buffers();
    // The record is cleared before the key is set, so nothing from an earlier read remains in it.
    // If the fetch fails it is cleared again, the switch then reads as 0 and the list stays
    // limited to the user's warehouse.
    b.VSS = qb40::VSSRecord{};
    b.VSS.BODEGA = GLO::BODEGA.get().str();
    if (access.VSS.tryFetch("VSSLLAVE") != Level::Benign) b.VSS = qb40::VSSRecord{};
    otherWarehouses_ = switchValue(b.VSS.OTRASBODEGAS.str()) != 0;
  }

  Level BeforeOpen() override {
    window().setTitle(queryTitle(queryTypeOf(GLO::TPSLCPAF.get().str())));
    // The range on COMPANIA is bound to this copy, not to the global, so it has to be set before
    // the request list is read.
    loc_.company = clip(GLO::CIAUSR.get().str());
    qb40::Buffers& b = qb40::buffers();
    b.PAF.COMPANIA = GLO::CIAUSR.get().str();
    b.PAF.BODEGA = GLO::BODEGA.get().str();
    return Level::Benign;
  }

  // Sets up the orders, ranges and fields of both lists and then the first filter. It dereferences
  // requests_ and items_ unchecked, so attach must have run.
  void SetupBrowses() override {
    RequestList& requests = *requests_;
    requests.AddSortOrder("PAFLLAVE");
    requests.AddRange("COMPANIA", ui::Binding(loc_.company));
    // Pairs IDTERCERO in PRO with the request's IDCONTRATANTE, which supplies the PRO:RAZONSOCIAL
    // text shown outside the list.
    requests.AddJoin(qb40::managers().PRO, "PROLLAVE", {{"IDTERCERO", "IDCONTRATANTE"}});
    for (const char* column : {"BODEGA", "PEDIDO", "IDNAVEGACION", "NOM_ENTREGA", "F_PEDIDO", "Q_T_PEDIDA",
                               "Q_T_APROBADA"}) {
      requests.AddField(column);
    }
    // Eighth in the order, under "Saldo"; moving this call would shift the values below the
    // headers.
    requests.AddField(ui::Binding(loc_.SALDO));
    // The last two fields have no column. They follow the eleven displayed ones so that the
    // positions above stay aligned.
    for (const char* column : {"Q_T_APROBADA", "NOM_PIDIO", "CNSPAF", "COMPANIA", "IDCONTRATANTE"}) {
      requests.AddField(column);
    }

    ItemList& items = *items_;
    items.AddSortOrder("PAFDLLAVE0");
    // Ties the items to the highlighted request through CNSPAF, so the item list needs no filter
    // of its own when a search changes the requests.
    items.AddRange(static_cast<ui::BrowseClass&>(requests), ui::ColumnPairs{{"CNSPAF", "CNSPAF"}});
    items.AddLocator(ui::LocatorKind::Entry, {}, "ITEM_P");
    for (const char* column : {"BODEGAENTREGA", "ITEM_P", "ARTICULO"}) items.AddField(column);
    items.AddField(ui::Binding(loc_.DESCRIPCION));
    items.AddField("Q_P_SOLICITA");
    items.AddField("Q_P_APROB_T");
    items.AddField(ui::Binding(loc_.SALDOPIL));
    for (const char* column : {"Q_P_APROB_P", "PRECIO", "CNSPAF"}) items.AddField(column);
    // Comes last because it sets a filter on the request list, which should have its order and
    // range by then.
    FiltroConsultaDespacho();
  }

 private:
  // The company, the query type's condition and, unless the warehouse's
  // lists span every warehouse, the warehouse; any search is dropped.
  void FiltroConsultaDespacho() {
    base_ = " COMPANIA = " + drom::FNSQLFMT(clip(GLO::CIAUSR.get().str()));
    // Nothing is inserted between the two parts, so requestCondition has to bring its own leading
    // space and AND whenever it returns a condition.
    base_ = clip(base_) + requestCondition(queryTypeOf(GLO::TPSLCPAF.get().str()));
    if (!otherWarehouses_) base_ += " AND BODEGA = " + drom::FNSQLFMT(clip(GLO::BODEGA.get().str()));
    frame::setListFilter(*this, *requests_, trim(base_));
  }

  // One search at a time, on top of the base filter; the filter sent is put
  // on the clipboard and shown.
  void BuscarSolicitudDespacho(Search search) {
    const std::string day = dateDigits(loc_.F_PEDIDO);
    // The number box is rewritten whichever search was asked for, and display() then shows the
    // padded form to the user.
    loc_.PEDIDO = paddedNumber(loc_.PEDIDO.str());
    window().display();
    // Works on a copy, so base_ stays free of search conditions and the next search replaces this
    // one instead of narrowing it further.
    std::string filter = trim(base_);
    if (search == Search::Number) filter += " AND PEDIDO = " + drom::FNSQLFMT(clip(loc_.PEDIDO.str()));
    if (search == Search::Navigation) {
      // The text is clipped first so that the wildcard directly follows the last typed character.
      // "AB1" finds "AB1" and "AB123"; an empty entry leaves only "%", which matches any value
      // that is not null.
      filter += " AND IDNAVEGACION LIKE " + drom::FNSQLFMT(clip(loc_.NAVEGACION.str()) + "%");
    }
    if (search == Search::Date) filter += " AND F_PEDIDO = " + drom::FNSQLFMT(day);
    ui::copyToClipboard(filter);
    ui::message(filter, {}, ui::Icon::None, ui::kButtonOk, ui::kButtonOk);
    frame::setListFilter(*this, *requests_, filter);
  }

  Locals& loc_;
  // Not owned, and null until attach.
  RequestList* requests_ = nullptr;
  ItemList* items_ = nullptr;
  bool otherWarehouses_ = false;
  // Empty until FiltroConsultaDespacho first runs; the searches start their filter from it.
  std::string base_;
};

void runSlcPAF() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Declared before the window, manager and lists, so it is destroyed after them and their
    // references stay valid.
    Locals loc;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAF)
                                   .record(access.PRO)
                                   .local("GLO:BODEGA", GLO::BODEGA)
                                   .local("LOC:PEDIDO", loc.PEDIDO)
                                   .local("LOC:F_PEDIDO", loc.F_PEDIDO)
                                   .local("LOC:NAVEGACION", loc.NAVEGACION));
    SlcPAFWindow manager(window, loc);
    RequestList requests(manager, loc);
    ItemList items(manager, loc);
    // Has to precede Run, since the manager has no lists until this call.
    manager.attach(requests, items);
    manager.Run();
  });
}

// A start through this entry and a call to SlcPAF() both end in runSlcPAF, so they behave alike.
const frame::Export kSlcPAF{frame::ProcedureName("SlcPAF"), &runSlcPAF, kTitle, "Despachos"};

}  // namespace

void SlcPAF() { runSlcPAF(); }

}  // namespace velt1::dispatch
