/*
 * Runs the window that delivers requests: a list of requests still open, the items of the
 * highlighted request, and the stock per period of the highlighted item's article. The lists are
 * chained, so a move in the first changes the other two, and applyFilter renews them together with
 * the total to deliver. Records travel through the shared qb40 buffers, and beforeEvent reads the
 * current item there to set the buttons before each event is handled. The chosen period does not
 * filter the requests; it is used for the count lock, the quantity form and the confirmation. The
 * manager must exist before the lists, and attach must join them before Run.
 */
#include "dispatch/BrwPAFdes.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "dispatch/ConciliarSolicitud.h"
#include "dispatch/FrmPAFDDes.h"
#include "dispatch/FrmPAFDbdg.h"
#include "dispatch/WinConfPAFD.h"
#include "dispatch/count_lock.h"
#include "dispatch/dispatch_globals.h"
#include "dispatch/dispatch_lists.h"
#include "dispatch/request_totals.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/keys.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "transactions/ExistART.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

// The order follows the AddField calls in SetupBrowses. Q_T_APROBADA is added twice and fills both
// the Aprobada column and the total near the end; CNSPAF and COMPANIA come after the last column
// and are not shown.
constexpr ui::ListColumnDef kRequestColumns[] = {
    {.header = "Bodega", .picture = "@s2", .units = 11},
    {.header = "Nro de Navegacion", .picture = "@s20", .units = 80},
    {.header = "Solicitud No.", .picture = "@s16", .units = 67},
    {.header = "Entregar A", .picture = "@s30", .units = 125},
    {.header = "Fecha", .picture = "@d6.", .units = 40, .right = true},
    {.header = "Solicitada", .picture = "@n11.2", .group = "Cantidades", .units = 41},
    {.header = "Aprobada", .picture = "@n11.2", .group = "Cantidades", .units = 53},
    {.header = "Saldo", .picture = "@n-15.2", .group = "Cantidades", .units = 60},
    {.header = "Nombre del Solicitante", .picture = "@s30", .units = 120},
    {.header = "Cantidad Total Aprobada", .picture = "@n11.2", .units = 44},
    {.header = "Tramite", .picture = "@s1", .units = 4},
};
// Q_INICIAL and EXIST are each added twice, so they appear under both groups. The ungrouped column
// between the groups shows the EXISTSAI local.
constexpr ui::ListColumnDef kStockColumns[] = {
    {.header = "Año", .picture = "@s4", .units = 16},
    {.header = "Mes", .picture = "@s2", .units = 10},
    {.header = "Cantidad Inicial", .picture = "@n12.2", .group = "Real", .units = 48},
    {.header = "Existencia :", .picture = "@n12.2", .group = "Real", .units = 48},
    {.header = "Existencia", .picture = "@n-15.2", .units = 45},
    {.header = "Cant. Inicial", .picture = "@n-12.2", .group = "Despacho", .units = 41},
    {.header = "Mov. Periodo", .picture = "@n-12.2", .group = "Despacho", .units = 48},
    {.header = "Bodega", .picture = "@s2", .units = 8},
};
// The first Existencia column and the Saldo column come from locals, the rest from the item
// record. CNSPAF and the article's description are added after these ten and have no column.
constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Bodega de Entrega", .picture = "@s2", .units = 8},
    {.header = "Item", .picture = "@s4", .units = 23},
    {.header = "Artículo", .picture = "@s16", .units = 67},
    {.header = "Existencia", .picture = "@n-15.2", .group = "A la fecha", .units = 40},
    {.header = "Solicitada", .picture = "@n-9.2", .group = "Cantidades", .units = 39},
    {.header = "Aprobada", .picture = "@n-9.2", .group = "Cantidades", .units = 38},
    {.header = "Saldo", .picture = "@n-10.2", .group = "Cantidades", .units = 37},
    {.header = "Parcial", .picture = "@n-9.2", .group = "Cantidades", .units = 36},
    {.header = "Precio Unitario", .picture = "@n13.2", .units = 52},
    {.header = "UNIDAD DE despacho", .picture = "@s4", .units = 16},
};

// Period and transaction are read-only entries, so they change only through the lookup buttons
// beside them. The searches run when their entry is accepted.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?Periodo:Prompt", .text = "Periodo de Inventario :"},
    {.kind = Kind::Entry, .name = "?LOC:ANO_CIA", .use = "LOC:ANO_CIA", .picture = "@s4", .flags = ui::kReadOnly},
    {.kind = Kind::Entry, .name = "?LOC:MES_CIA", .use = "LOC:MES_CIA", .picture = "@s2", .flags = ui::kReadOnly},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "..."},
    {.kind = Kind::Prompt, .name = "?Glo:Trans_f:Prompt", .text = "Transaccion :"},
    {.kind = Kind::Entry, .name = "?Glo:Trans_f", .use = "LOC:TRANS_F", .picture = "@s2", .flags = ui::kReadOnly},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "..."},
    {.kind = Kind::String, .use = "TRA:DESCRIPCION", .picture = "@s40"},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "GLO:BODEGA", .picture = "@s2"},
    {.kind = Kind::Button, .name = "?Button12", .text = "&Refrescar"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kRequestColumns, .rows = 6},
    {.kind = Kind::Sheet, .name = "?Sheet2"},
    {.kind = Kind::Tab, .name = "?Tab:5", .text = "Por Item", .parent = "?Sheet2"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
    {.kind = Kind::Prompt, .name = "?Existencias:Prompt", .text = "Existencias Por Periodo", .parent = "?Tab:5"},
    {.kind = Kind::List, .name = "?Browse:2", .parent = "?Tab:5", .columns = kStockColumns, .rows = 4},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = "?Tab:5"},
    {.kind = Kind::Button, .name = "?Button7", .text = "Existencias en Otras Bodegas", .parent = "?Tab:5"},
    {.kind = Kind::Button, .name = "?Button8", .text = "Cambiar Bodega", .parent = "?Tab:5"},
    {.kind = Kind::List, .name = "?Browse:3", .parent = "?Tab:5", .columns = kItemColumns, .rows = 5},
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por &Solicitud", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?loc:pedido:Prompt", .text = "Solicitud :", .parent = "?Tab:2"},
    {.kind = Kind::Entry, .name = "?loc:pedido", .use = "LOC:PEDIDO", .picture = "@s16", .parent = "?Tab:2"},
    {.kind = Kind::Button, .name = "?Button11", .text = "Bu&scar", .flags = ui::kHidden, .parent = "?Tab:2"},
    {.kind = Kind::Tab, .name = "?Tab:3", .text = "Por &Fecha", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?LOC:F_PEDIDO:Prompt", .text = "Fecha :", .parent = "?Tab:3"},
    {.kind = Kind::Entry, .name = "?LOC:F_PEDIDO", .use = "LOC:F_PEDIDO", .picture = "@d6.", .parent = "?Tab:3"},
    {.kind = Kind::Tab, .name = "?Tab:4", .text = "&Por Nro Navegación", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?loc:navegacion:Prompt", .text = "Nro de Navegación :", .parent = "?Tab:4"},
    {.kind = Kind::Entry, .name = "?loc:navegacion", .use = "LOC:NAVEGACION", .picture = "@s20", .parent = "?Tab:4"},
    {.kind = Kind::Button, .name = "?Button9", .text = "&Buscar", .flags = ui::kHidden, .parent = "?Tab:4"},
    {.kind = Kind::Prompt, .name = "?Total:Prompt", .text = "Total Entregado   . . ."},
    {.kind = Kind::String, .name = "?LOC:Q_T_APROB_P", .use = "LOC:Q_T_APROB_P", .picture = "@n-14.2"},
    {.kind = Kind::Button, .name = "?Change:3", .text = "&Cantidad a Entregar"},
    {.kind = Kind::Button, .name = "?Button6", .text = "Confirma lo &Entregado"},
    {.kind = Kind::Button, .name = "?Button10", .text = "&Refrescar Datos"},
    {.kind = Kind::String, .use = "PAF:IDCONTRATANTE", .picture = "@s20"},
};
constexpr ui::WindowDef kWindow{.title = "Despacho de Solicitudes", .controls = kControls};

// Positions, counted from one, in the procedures list of the constructor; both must be changed
// together.
enum Procedure : unsigned short { kPeriods = 1, kTransactions = 2, kQuantityForm = 3 };

// The four controls a count lock hides.
constexpr std::string_view kLockedControls[] = {"?Button12", "?Change:3", "?Button6", "?Button8"};

std::string company() { return clip(GLO::CIAUSR.get().str()); }
std::string warehouse() { return clip(GLO::BODEGA.get().str()); }
// Clips the padding of a value and turns it into SQL text, for use in the filters and statements
// below.
std::string literal(std::string_view value) { return drom::FNSQLFMT(clip(value)); }

// Keeps the three lists, the transaction and the buttons in step, and checks what must hold before
// a delivery is posted. The lists belong to runBrwPAFdes.
class BrwPAFdesWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  BrwPAFdesWindow(ui::Window& window, DispatchLocals& loc) : ProcedureWindow("BrwPAFdes", window), loc_(loc) {
    SecureControls({"?LOC:ANO_CIA", "?LOC:MES_CIA", "?CallLookup:2", "?Glo:Trans_f", "?CallLookup", "?Button12",
                    "?Close", "?Help", "?Button7", "?Button8", "?loc:pedido", "?Button11", "?LOC:F_PEDIDO",
                    "?loc:navegacion", "?Button9", "?Change:3", "?Button6", "?Button10"});
    // The quantity form needs the period as arguments, so it is wrapped in a lambda. The period is
    // read when the form opens, not when the window is built, so a later choice is the one that
    // counts.
    procedures = {&tova1::SLCCAIA, &tova1::SLCTRA,
                  [this] { FrmPAFDDes(clip(loc_.ANO_CIA.str()), clip(loc_.MES_CIA.str())); }};
  }

  // Called after the lists are built, since their constructors need this manager, and before Run,
  // since SetupBrowses uses all three pointers.
  void attach(RequestList& requests, StockList& stock, ItemList& items) {
    requests_ = &requests;
    stock_ = &stock;
    items_ = &items;
    // The stock list takes no part in the rights or the header sort.
    AddBrowse(requests);
    AddBrowse(items, {.change = "?Change:3", .procedure = kQuantityForm});
  }

  Level TakeEvent() override {
    // Done before the event is handled, so a press on a button is judged by the item now in the
    // buffer.
    beforeEvent();
    return ProcedureWindow::TakeEvent();
  }

  Level TakeWindowEvent() override {
    const Level level = ProcedureWindow::TakeWindowEvent();
    // Alt-F10 has no button. It arrives here only because AfterOpen registers it as an alert key.
    if (event().kind == ui::EventKind::AlertKey && keyCode() == ui::kAltF10) reconcile();
    return level;
  }

  // The action runs first and the base class afterwards, so the base class sees the state that the
  // action leaves.
  Level TakeAccepted() override {
    if (fieldIs("?CallLookup:2")) choosePeriod();
    else if (fieldIs("?CallLookup")) chooseTransaction();
    else if (fieldIs("?Button12")) refreshTotals();
    else if (fieldIs("?Button7")) otherWarehouseStock();
    else if (fieldIs("?Button8")) changeWarehouse();
    else if (fieldIs("?loc:pedido")) searchByNumber();
    else if (fieldIs("?LOC:F_PEDIDO")) searchByDate();
    else if (fieldIs("?loc:navegacion")) searchByNavigation();
    else if (fieldIs("?Button6")) ConfirmarEntregado();
    else if (fieldIs("?Button10")) FiltroDespacho();
    else if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "GCSS", "PAF", "UNC", "VSS", "WDUM"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.MVM, &access.MVI, &access.TRA, &access.MTRA, &access.SAIL, &access.ARTL,
                                    &access.PRO, &access.BDG, &access.CAI, &access.TRR, &access.TRC, &access.SAI,
                                    &access.UNI, &access.MVF}) {
      OpenTable(*table);
    }
    // RRU is opened apart from the table managers and has to be closed by hand, which BeforeKill
    // does.
    qb40::openRRU();
  }

  Level BeforeOpen() override {
    // The company range of the request list is bound to this local, so it must be filled before
    // the lists are set up.
    loc_.company = company();
    window().hide("?Button8");
    window().hide("?CallLookup");
    window().enable("?Button6");
    qb40::Managers& access = qb40::managers();
    b_.VSS = qb40::VSSRecord{};
    b_.VSS.BODEGA = warehouse();
    // A warehouse without parameters works with a blank record, which gives an empty transaction
    // code.
    if (access.VSS.tryFetch("VSSLLAVE") != Level::Benign) b_.VSS = qb40::VSSRecord{};
    setTransaction(b_.VSS.TRANSDESPACHO.str());
    // The record is emptied first so that no field of an earlier transaction remains. The
    // description on the screen comes from this same buffer.
    b_.TRA = qb40::TRARecord{};
    b_.TRA.COMPANIA = company();
    b_.TRA.TRANS = clip(GLO::TRANS_F.str());
    if (access.TRA.tryFetch("TRALLAVE") != Level::Benign) {
      window().disable("?Button6");
      ui::message("Defina Transacciones de Solicitudes de Salida", " Verifique en Parametros ",
                  ui::Icon::Exclamation);
      window().unhide("?CallLookup");
    }
    // The three uses of this setting differ. Zero limits the requests to the own warehouse, any
    // other value lists those of the whole company, and only exactly 1 offers the change of
    // warehouse.
    if (otherWarehouses() == 1) window().unhide("?Button8");
    return Level::Benign;
  }

  Level AfterOpen() override {
    b_.PAF.COMPANIA = company();
    b_.PAF.BODEGA = warehouse();
    b_.SAI.COMPANIA = company();
    // Registers the key that TakeWindowEvent answers by starting the reconciliation.
    window().alert(ui::kAltF10);
    return Level::Benign;
  }

  void SetupBrowses() override {
    RequestList& requests = *requests_;
    // One sort order for each search tab. The number tab and the navigation tab share the key
    // PAFLLAVE, the date tab has PAFLLAVE2, and each order gets the same company range and a step
    // locator on its own column.
    for (const auto& [key, tab, column] :
         {std::tuple{"PAFLLAVE", "?Tab:2", "PEDIDO"}, std::tuple{"PAFLLAVE2", "?Tab:3", "F_PEDIDO"},
          std::tuple{"PAFLLAVE", "?Tab:4", "PEDIDO"}}) {
      requests.AddSortOrder(key, tab);
      requests.AddRange("COMPANIA", ui::Binding(loc_.company));
      requests.AddLocator(ui::LocatorKind::Step, {}, column);
    }
    for (const char* column : {"BODEGA", "IDNAVEGACION", "PEDIDO", "NOM_ENTREGA", "F_PEDIDO", "Q_T_PEDIDA",
                               "Q_T_APROBADA"}) {
      requests.AddField(column);
    }
    // The balance is a local and not a table field, so it is added as a binding. It has to stand
    // at this point to meet its column.
    requests.AddField(ui::Binding(loc_.SALDO));
    for (const char* column : {"NOM_PIDIO", "Q_T_APROBADA", "TRAMITE", "CNSPAF", "COMPANIA"}) requests.AddField(column);

    StockList& stock = *stock_;
    stock.AddSortOrder("SAILLAVE2");
    // The stock list is tied to the item list by article and not to the request, so it shows the
    // periods of whichever item is highlighted.
    stock.AddRange(*items_, ui::ColumnPairs{{"ARTICULO", "ARTICULO"}});
    for (const char* column : {"ANO", "MES", "Q_INICIAL", "EXIST"}) stock.AddField(column);
    stock.AddField(ui::Binding(loc_.EXISTSAI));
    for (const char* column : {"Q_INICIAL", "EXIST", "BODEGA", "CNSSAI", "COMPANIA", "ARTICULO"}) {
      stock.AddField(column);
    }

    ItemList& items = *items_;
    items.AddSortOrder("PAFDLLAVE0");
    // The items follow the highlighted request through CNSPAF, which completes the chain from
    // request to item to stock.
    items.AddRange(requests, ui::ColumnPairs{{"CNSPAF", "CNSPAF"}});
    for (const char* column : {"BODEGAENTREGA", "ITEM_P", "ARTICULO"}) items.AddField(column);
    items.AddField(ui::Binding(loc_.EXIST));
    for (const char* column : {"Q_P_SOLICITA", "Q_P_APROB_T"}) items.AddField(column);
    items.AddField(ui::Binding(loc_.SALDOPIL));
    for (const char* column : {"Q_P_APROB_P", "PRECIO", "UNDCIAL", "CNSPAF"}) items.AddField(column);
    items.AddField(qb40::managers().ART, "DESCRIPCION");

    // The first filter is set last because it resets the lists and reads the total, and both need
    // the fields and ranges above.
    FiltroDespacho();
    ReturnMode = 0;
  }

  // Clears the transaction code shared with other procedures and closes the RRU table opened in
  // OpenTables.
  void BeforeKill() override {
    GLO::TRANS_F = "";
    qb40::RRU().close();
  }

  void AfterRun(unsigned short number, ui::Request, ui::Response answer) override {
    // Only a completed quantity form can have changed an item, so a cancelled one leaves the lists
    // and the total as they are.
    if (number == kQuantityForm && answer == ui::Response::Completed) reloadItems();
  }

 private:
  // The code is kept in three places: the member that beforeEvent restores from, the shared value
  // and the local shown on the screen. Changing only one of them would be undone at the next
  // event.
  void setTransaction(const std::string& code) {
    kept_ = clip(code);
    GLO::TRANS_F = kept_;
    loc_.TRANS_F = kept_;
  }

  // The buttons follow the selected item: nothing to confirm without a
  // quantity to deliver, nothing to set without an article.
  void beforeEvent() {
    ui::Window& w = window();
    // The three start enabled and are then disabled one by one, so a reason that no longer holds
    // does not linger from an earlier item.
    for (const char* control : {"?Change:3", "?Button8", "?Button6"}) w.enable(control);
    // Reads the PAFD buffer of the current item. Confirming is therefore offered on that item's
    // partial quantity, while confirm itself looks at every item of the request.
    if (b_.PAFD.Q_P_APROB_P <= 0) w.disable("?Button6");
    if (clip(b_.PAFD.ARTICULO.str()).empty()) {
      w.disable("?Button8");
      w.disable("?Change:3");
    }
    if (otherWarehouses() == 0) w.disable("?Button8");
    // An empty code is not put back, so a window without a transaction in its parameters leaves
    // the shared value alone.
    if (!kept_.empty()) {
      GLO::TRANS_F = kept_;
      loc_.TRANS_F = kept_;
    }
  }

  // The conditions every filter of the request list starts with.
  std::string warehouseCondition() const {
    std::string text = "COMPANIA = " + literal(company());
    // With other warehouses in use there is no warehouse condition, and the list holds requests of
    // every warehouse of the company. This is why confirm looks at the request's own warehouse
    // too.
    if (otherWarehouses() == 0) text += " AND BODEGA = " + literal(warehouse());
    // Keeps requests with something left to deliver: 6 approved of 10 stays, 10 of 10 drops out.
    // Callers add their own conditions, each beginning with AND.
    return text + " AND Q_T_APROBADA < Q_T_PEDIDA ";
  }
  // The total is read last because it depends on the request that is current after the reset. The
  // stock list is limited to the company and not to a warehouse, so it can show the article's
  // stock elsewhere.
  void applyFilter(const std::string& condition) {
    requests_->SetFilter(clip(condition));
    stock_->SetFilter("COMPANIA = " + literal(company()));
    Reset(true);
    reloadTotal();
  }
  void FiltroDespacho() {
    // The default list leaves out TRAMITE T and 9, while the three searches leave out only T. A
    // request with TRAMITE 9 can therefore be reached only through a search.
    applyFilter(warehouseCondition() + " AND TRAMITE <> " + literal("T") + " AND TRAMITE <> '9'");
  }
  void searchByNumber() {
    char* end = nullptr;
    const long number = std::strtol(trim(loc_.PEDIDO.str()).c_str(), &end, 10);
    // Numbers are matched as eight digits, so 123 is searched as 00000123, and the field shows the
    // padded form. A blank or non-numeric entry is read as zero.
    loc_.PEDIDO = fmt::format("{:08}", number);
    window().display();
    applyFilter(warehouseCondition() + " AND PEDIDO = " + literal(loc_.PEDIDO.str()) + " AND TRAMITE <> " +
                literal("T"));
  }
  void searchByDate() {
    const Date date = loc_.F_PEDIDO;
    // The date is matched as text without separators: 5 March 2024 is searched as 20240305.
    const std::string text = fmt::format("{:04}{:02}{:02}", yearOf(date), monthOf(date), dayOf(date));
    applyFilter(warehouseCondition() + " AND TRAMITE <> " + literal("T") + " AND F_PEDIDO = " + literal(text));
  }
  void searchByNavigation() {
    // Finds the numbers that begin with the entry. It is clipped before the percent sign is added,
    // since blanks in between would become part of the pattern.
    applyFilter(warehouseCondition() + " AND TRAMITE <> " + literal("T") + " AND IDNAVEGACION LIKE " +
                drom::FNSQLFMT(clip(loc_.NAVEGACION.str()) + "%"));
  }

  // For changes that leave the request list as it is: the items first, then the stock that hangs
  // on them, then the total.
  void reloadItems() {
    items_->refresh();
    stock_->refresh();
    reloadTotal();
  }
  void reloadTotal() {
    // The total covers the whole request named in the PAF buffer, not just the highlighted item.
    loc_.Q_T_APROB_P = quantityToDeliver(b_.PAF.CNSPAF.str());
    window().display();
  }
  // The requests come first because the items and the total belong to whichever request is
  // highlighted afterwards.
  void reloadAll() {
    requests_->refresh();
    reloadItems();
  }

  // Opens the period list with the company, the warehouse and the current period in an otherwise
  // empty CAI record.
  void choosePeriod() {
    b_.CAI = qb40::CAIRecord{};
    b_.CAI.COMPANIA = company();
    b_.CAI.BODEGA = warehouse();
    b_.CAI.MES = clip(loc_.MES_CIA.str());
    b_.CAI.ANO = clip(loc_.ANO_CIA.str());
    if (Run(kPeriods, ui::Request::Select) == ui::Response::Completed) loc_.ANO_CIA = b_.CAI.ANO.str();
    Reset(true);
    loc_.MES_CIA = b_.CAI.MES.str();
    // The request filter holds no period, so the choice changes no condition there. What it can
    // change is the count lock, tested here.
    BloqueoInventarioFisico();
    window().display();
  }

  // The four controls shown as the rights and the warehouse allow, then
  // hidden while a count is loaded for the warehouse in the chosen period.
  void BloqueoInventarioFisico() {
    ui::Window& w = window();
    w.unhide("?Button12");
    w.unhide("?Button6");
    // The button is hidden only when some rights are set and the right to change is missing. A sum
    // of zero leaves it visible.
    w.setHidden("?Change:3", frame().rightsSum() > 0 && frame().rights().A_MOD == 0);
    w.setHidden("?Button8", otherWarehouses() != 1);
    const std::string year = clip(loc_.ANO_CIA.str()), month = clip(loc_.MES_CIA.str());
    // Without a full period no count can be looked up, and the controls stay as just set. The
    // confirmation refuses an empty period by itself.
    if (year.empty() || month.empty()) return;
    const CountLock lock = countLock(warehouse(), year, month);
    if (lock == CountLock::Free) return;
    // A state that is neither Free nor Loaded hides the controls as well, but without this
    // message.
    if (lock == CountLock::Loaded) lockMessage(year, month);
    for (std::string_view control : kLockedControls) w.hide(control);
    w.display();
  }

  static void lockMessage(const std::string& year, const std::string& month) {
    // Year and month are joined without a separator, so 2024 and 03 read as 202403.
    ui::message("Para el periodo " + year + month +
                    " hay inventario fisico cargado, no es posible procesar Solicitudes",
                "Revise", ui::Icon::Stop);
  }

  // The list opens on the current code, and the choice comes back through the TRA buffer, which
  // also supplies the type tested below.
  void chooseTransaction() {
    b_.TRA.TRANS = GLO::TRANS_F.str();
    if (Run(kTransactions, ui::Request::Select) == ui::Response::Completed) GLO::TRANS_F = b_.TRA.TRANS.str();
    Reset(true);
    setTransaction(GLO::TRANS_F.str());
    // Deliveries need a transaction of type 02. Any other type brings the message and puts the
    // user back on the lookup button.
    if (clip(b_.TRA.TIPO.str()) != "02") {
      ui::message("Transaccion debe ser tipo Salida", "Verifique", ui::Icon::Exclamation);
      window().select("?CallLookup");
      return;
    }
    window().enable("?Button6");
    window().display();
  }

  // The filter compares the approved total with the requested one, so the list is built again
  // after the recalculation: the request may now belong in it or not.
  void refreshTotals() {
    RecalcularTotalesSolicitud(b_.PAF.CNSPAF.str());
    FiltroDespacho();
  }

  // The stock window and the warehouse form work in the request's month.
  void requestPeriod() {
    // The two windows get the article and the month through shared values, so this must run before
    // either is opened. The month is that of the request's date and not the chosen inventory
    // period: 5 March 2024 gives 2024 and 03.
    GLO::ARTICULO.set(b_.PAFD.ARTICULO);
    const Date date = b_.PAF.F_PEDIDO;
    GLO::ANO.set(Text<4>(fmt::format("{:04}", yearOf(date))));
    GLO::MES.set(Text<2>(fmt::format("{:02}", monthOf(date))));
  }
  void otherWarehouseStock() {
    requestPeriod();
    transactions::ExistART();
    Reset();
  }
  // Change unless the rights give none at all or no right to change.
  void changeWarehouse() {
    requestPeriod();
    const bool viewOnly = frame().rightsSum() == 0 || frame().rights().A_MOD == 0;
    // The form takes no arguments, so the mode is left in the thread's state and has to be set
    // right before the call.
    ui::threadState().GlobalRequest = viewOnly ? ui::Request::View : ui::Request::Change;
    FrmPAFDbdg();
    Reset();
    // The form may have moved the item to another warehouse, which affects the item's row, its
    // stock and the total.
    reloadItems();
  }

  // The posting writes into the request's warehouse, which may be another
  // one than the browse's: its count lock is tested too.
  void ConfirmarEntregado() {
    ReturnMode = 0;
    // The checks are in a method of their own so that each can simply return. The lists are
    // reloaded in every case, whether the posting took place or not.
    confirm();
    reloadAll();
  }
  void confirm() {
    db::TableManager& items = qb40::managers().PAFD;
    // The check below reads through the same PAFD buffer that holds the highlighted item, so that
    // item is saved here and put back once the read is closed.
    const qb40::PAFDRecord selected = b_.PAFD;
    // Asks the database whether any item of the request has a partial quantity, so an item other
    // than the highlighted one is enough.
    const std::string statement = " SELECT * FROM PAFD  WHERE  PAFD.CNSPAF  = " + literal(b_.PAF.CNSPAF.str()) +
                                  " AND " + " PAFD.Q_P_APROB_P > 0 ";
    if (!frame::runStatement(items, statement)) return;
    const bool any = items.next() == Level::Benign;
    items.endSql();
    b_.PAFD = selected;
    if (!any) {
      ui::message("No hay Pedidos para procesar", "Revise", ui::Icon::Stop);
      return;
    }
    const std::string year = clip(loc_.ANO_CIA.str()), month = clip(loc_.MES_CIA.str());
    // The count lock and the posting window both work on a period, so without one the user is sent
    // to the period lookup.
    if (year.empty() || month.empty()) {
      ui::message("Debe Definir un Periodo de Inventarios", "Periodo de Inventarios", ui::Icon::Exclamation);
      window().select("?CallLookup:2");
      return;
    }
    const std::string target = clip(b_.PAF.BODEGA.str());
    // The browse's warehouse is tested first and the request's only if that is free and different.
    // In warehouse 01 with a request of 05, a count in either one stops the posting.
    CountLock lock = countLock(warehouse(), year, month);
    if (lock == CountLock::Free && target != warehouse()) lock = countLock(target, year, month);
    if (lock == CountLock::Loaded) lockMessage(year, month);
    // A lock state other than Loaded also ends here, though no message is shown for it.
    if (lock != CountLock::Free) return;
    WinConfPAFD(year, month);
  }

  void reconcile() {
    // Stricter than the change button: a sum of rights of zero is refused here, and so is a window
    // opened only for viewing.
    const bool allowed =
        request != ui::Request::View && frame().rightsSum() > 0 && frame().rights().A_MOD != 0;
    if (!allowed) {
      ui::message("No tiene derecho a conciliar solicitudes", "Conciliar", ui::Icon::Stop);
      return;
    }
    // The lists are read again only if the reconciliation reports that it was done.
    if (AskConciliarSolicitud()) {
      requests_->refresh();
      reloadItems();
    }
  }

  // The buffers are shared with the table managers and the called windows. A record read elsewhere
  // replaces what is here, so values needed later must be copied.
  qb40::Buffers& b_ = qb40::buffers();
  DispatchLocals& loc_;
  RequestList* requests_ = nullptr;
  StockList* stock_ = nullptr;
  ItemList* items_ = nullptr;
  // The transaction code in force, set by setTransaction and written back before each event if it
  // is not empty.
  std::string kept_;
};

// The locals come first because the window, the manager and the lists hold references to them.
// Destruction runs in reverse, so the lists go before the manager and the locals go last.
void runBrwPAFdes() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    DispatchLocals loc;
    // The names must match the use names in kControls. The warehouse is bound to the shared value
    // itself, while the transaction has a local copy that setTransaction keeps equal.
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAF)
                                   .record(access.PAFD)
                                   .record(access.SAI)
                                   .record(access.ART)
                                   .record(access.TRA)
                                   .local("GLO:BODEGA", GLO::BODEGA)
                                   .local("LOC:ANO_CIA", loc.ANO_CIA)
                                   .local("LOC:MES_CIA", loc.MES_CIA)
                                   .local("LOC:TRANS_F", loc.TRANS_F)
                                   .local("LOC:PEDIDO", loc.PEDIDO)
                                   .local("LOC:F_PEDIDO", loc.F_PEDIDO)
                                   .local("LOC:NAVEGACION", loc.NAVEGACION)
                                   .local("LOC:Q_T_APROB_P", loc.Q_T_APROB_P));
    BrwPAFdesWindow manager(window, loc);
    RequestList requests(manager, loc);
    StockList stock(manager, loc);
    ItemList items(manager, loc);
    manager.attach(requests, stock, items);
    manager.Run();
  });
}

// Registers the browse under its name with a title and a menu group; a call by that name and a
// direct call to BrwPAFdes run the same function.
const frame::Export kBrwPAFdes{frame::ProcedureName("BrwPAFdes"), &runBrwPAFdes, "Despacho de Solicitudes",
                               "Despachos"};

}  // namespace

void BrwPAFdes() { runBrwPAFdes(); }

}  // namespace velt1::dispatch
