/*
 * Runs a window of three linked lists for delivering exit requests: the requests still open, the
 * undelivered items of the highlighted one, and the stock balances of the highlighted item's
 * article. Each list is ranged on the one before it, and all of them share one Locals, where
 * computed values are put just before a row is filled. Opening the window reads the warehouse's
 * parameters and its dispatch transaction; without a valid transaction the confirm button stays
 * disabled. The user sets quantities through the item form, then confirms, which hands one item
 * with a quantity to deliver to the posting window and closes the browse.
 */
#include "dispatch/BrwPAFdesVehic.h"

#include <cstdlib>
#include <string>

#include "dispatch/FrmPAFDDesVehic.h"
#include "dispatch/WinConfPILVehic.h"
#include "dispatch/dispatch_browse.h"
#include "dispatch/dispatch_globals.h"
#include "dispatch/vehicle_stock.h"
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
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "transactions/ExistART.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

// Column order has to match the order in which SetupBrowses adds fields: those of addRequestFields
// first, then the requester's name.
constexpr ui::ListColumnDef kRequestColumns[] = {
    {.header = "Código de la Bodega", .picture = "@s2"},
    {.header = "Nro de Guia", .picture = "@s20"},
    {.header = "Solicitud No.", .picture = "@s16"},
    {.header = "Entregar A", .picture = "@s30"},
    {.header = "Fecha", .picture = "@d6."},
    {.header = "Solicitada", .picture = "@n11.2", .group = "Cantidades"},
    {.header = "Saldo", .picture = "@n-15.2", .group = "Cantidades"},
    {.header = "Nombre del Solicitante", .picture = "@s30"},
    {.header = "Cantidad Total Aprobada", .picture = "@n11.2"},
    {.header = "Tramite", .picture = "@s1"},
};

// Columns pair by position with the AddField calls on the item list in SetupBrowses. That list
// adds two more fields, CNSPAF and the article description, after the last visible column, so they
// take no column here.
constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Bodega de Entrega", .picture = "@s2"},
    {.header = "Item", .picture = "@n04"},
    {.header = "Artículo", .picture = "@s16"},
    {.header = "Existencia", .picture = "@n-19.2", .group = "A la fecha"},
    {.header = "Solicitada", .picture = "@n14.2", .group = "Cantidades"},
    {.header = "Aprobada", .picture = "@n14.2", .group = "Cantidades"},
    {.header = "Saldo", .picture = "@n-14.2", .group = "Cantidades"},
    {.header = "Parcial", .picture = "@n14.2", .group = "Cantidades"},
    {.header = "Precio Unitario", .picture = "@n13.2"},
    {.header = "Estado", .picture = "@s1"},
};
constexpr int kArticleColumn = 2;
// Fields of an item row: its article and its quantity to deliver.
constexpr std::size_t kItemArticle = 2;
// Counts from 0 in the order of the AddField calls: BODEGAENTREGA is 0, ARTICULO 2, SALDOPIL 6 and
// Q_P_APROB_P 7. Inserting a field ahead of it shifts the number, and buttonStates would then test
// another quantity.
constexpr std::size_t kItemToDeliver = 7;

// The third column, "Existencia", shows the computed EXISTSAI, while the stored EXIST field
// appears under "Movimiento Periodo".
constexpr ui::ListColumnDef kBalanceColumns[] = {
    {.header = "Año", .picture = "@N04"},
    {.header = "Mes", .picture = "@n02"},
    {.header = "Existencia", .picture = "@n-19.2"},
    {.header = "Cantidad Inicial", .picture = "@n-12.2"},
    {.header = "Movimiento Periodo", .picture = "@n-12.2"},
    {.header = "Bodega", .picture = "@s2"},
};

constexpr std::string_view kSearch = "?Sheet2";

// The use names are resolved through the bindings made in runBrwPAFdesVehic, so a new LOC: name
// needs a binding there as well. Control names are repeated as plain strings in SecureControls,
// TakeAccepted and SetupBrowses; renaming one means changing them all. A control without a name is
// addressed by its use, as "?PAF:F_PEDIDO" is by the date locator.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?Glo:Trans_f:Prompt", .text = "Transaccion :"},
    {.kind = Kind::Entry, .name = "?Glo:Trans_f", .use = "LOC:TRANS_F", .picture = "@s2", .flags = ui::kReadOnly},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "..."},
    {.kind = Kind::String, .use = "TRA:DESCRIPCION", .picture = "@s40"},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2"},
    {.kind = Kind::List, .name = "?List", .columns = kRequestColumns, .rows = 6},
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Item", .parent = "?Sheet1"},
    {.kind = Kind::String, .name = "?ExistenciasPorPeriodo", .text = "Existencias Por Periodo", .parent = "?Tab:1"},
    {.kind = Kind::List, .name = "?Browse:2", .parent = "?Tab:1", .columns = kBalanceColumns, .rows = 4},
    {.kind = Kind::String, .name = "?ART:DESCRIPCION", .use = "LOC:ARTDESC", .picture = "@s60", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button7", .text = "Existencias en Otras Bodegas", .parent = "?Tab:1"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kItemColumns, .rows = 6},
    {.kind = Kind::Sheet, .name = "?Sheet2"},
    {.kind = Kind::Tab, .name = "?Tab:3", .text = "Por &Solicitud", .parent = kSearch},
    {.kind = Kind::Prompt, .name = "?loc:pedido:Prompt", .text = "Solicitud :", .parent = "?Tab:3"},
    {.kind = Kind::Entry, .name = "?loc:pedido", .use = "LOC:PEDIDO", .picture = "@s16", .parent = "?Tab:3"},
    {.kind = Kind::Button, .name = "?Button11", .text = "Bu&scar", .parent = "?Tab:3"},
    {.kind = Kind::Tab, .name = "?Tab:4", .text = "Por &Fecha", .parent = kSearch},
    {.kind = Kind::Prompt, .name = "?PAF:F_PEDIDO:Prompt", .text = "Fecha :", .parent = "?Tab:4"},
    {.kind = Kind::Entry, .use = "PAF:F_PEDIDO", .picture = "@d6.", .tip = "Fecha de Emisión", .parent = "?Tab:4"},
    {.kind = Kind::Tab, .name = "?Tab:5", .text = "&Por Nro Guía", .parent = kSearch},
    {.kind = Kind::Prompt, .name = "?loc:navegacion:Prompt", .text = "Nro de Guía :", .parent = "?Tab:5"},
    {.kind = Kind::Entry, .name = "?loc:navegacion", .use = "LOC:NAVEGACION", .picture = "@s20", .parent = "?Tab:5"},
    {.kind = Kind::Button, .name = "?Button9", .text = "&Buscar", .parent = "?Tab:5"},
    {.kind = Kind::Prompt, .name = "?LOC:Q_T_APROB_P:Prompt", .text = "Total Entregado   . . ."},
    {.kind = Kind::String, .name = "?LOC:Q_T_APROB_P", .use = "LOC:Q_T_APROB_P", .picture = "@n-14.2"},
    {.kind = Kind::String, .name = "?PRO:RAZONSOCIAL", .use = "LOC:RAZONSOCIAL", .picture = "@s60"},
    {.kind = Kind::String, .use = "PAF:IDCONTRATANTE", .picture = "@s20"},
    {.kind = Kind::Button, .name = "?Change:3", .text = "&Cantidad a Entregar"},
    {.kind = Kind::Button, .name = "?Button6", .text = "Confirma lo &Entregado"},
    {.kind = Kind::Button, .name = "?Button10", .text = "&Refrescar Datos"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Despacho de Solicitudes por Vehiculo", .controls = kControls};

// One-based positions in the procedures list set by the window's constructor; reordering either
// side alone would open the wrong window.
enum Procedure : unsigned short { kTransactions = 1, kQuantityForm = 2 };

// Values shared by the window's controls and the three lists. The lists overwrite the computed
// ones for each row they fill, so these hold the state of the latest row or total, not a lasting
// result.
struct Locals {
  Text<2> transF;
  Text<2> bodega;
  double SALDO = 0;
  double EXIST = 0;
  double SALDOPIL = 0;
  double EXISTSAI = 0;
  double Q_T_APROB_P = 0;
  Text<16> PEDIDO;
  Text<20> NAVEGACION;
  Text<60> ARTDESC;
  Text<200> RAZONSOCIAL;
  bool otherWarehouses = false;
};

// Leaves the warehouse's parameter record in the VSS buffer as a side effect, and AfterOpen takes
// the dispatch transaction from it. A failed fetch clears the record again, so the flag text is
// empty, atoi gives 0 and the answer is false. "1" gives true; "0" or text that does not start
// with a number gives false.
bool otherWarehouses() {
  qb40::VSSRecord& parameters = qb40::buffers().VSS;
  parameters = qb40::VSSRecord{};
  parameters.BODEGA = GLO::BODEGA.get().str();
  if (qb40::managers().VSS.tryFetch("VSSLLAVE") != Level::Benign) parameters = qb40::VSSRecord{};
  return std::atoi(trim(parameters.OTRASBODEGAS.str()).c_str()) != 0;
}

// Requests waiting for dispatch ("1" and "4") of the warehouse, or of every
// warehouse when its parameters say so.
class RequestList : public ui::BrowseClass {
 public:
  RequestList(ui::WindowManager& manager, Locals& loc) : BrowseClass(manager, "?List", qb40::managers().PAF), loc_(loc) {}
  // The company is already limited by the range on each sort order; warehouse and state are tested
  // here, row by row. A request of another warehouse is dropped unless the parameters open all of
  // them, and then only states "1" and "4" remain.
  ui::RecordStatus ValidateRecord() override {
    const qb40::PAFRecord& request = qb40::buffers().PAF;
    if (!loc_.otherWarehouses && clip(request.BODEGA.str()) != clip(GLO::BODEGA.get().str())) {
      return ui::RecordStatus::Filtered;
    }
    const std::string state = clip(request.TRAMITE.str());
    if (state != "1" && state != "4") return ui::RecordStatus::Filtered;
    return BrowseClass::ValidateRecord();
  }
  void SetQueueRecord(ui::BrowseRow& row) override {
    const qb40::PAFRecord& request = qb40::buffers().PAF;
    // The balance and name are bound as list fields, so they have to be set before the base call
    // fills the row. With 100 requested and 60 approved, the balance shown is 40.
    loc_.SALDO = request.Q_T_PEDIDA - request.Q_T_APROBADA;
    loc_.RAZONSOCIAL = qb40::buffers().PRO.RAZONSOCIAL.str();
    BrowseClass::SetQueueRecord(row);
  }

 private:
  Locals& loc_;
};

// The highlighted request's items still to deliver, with the stock each
// line would draw on; a pending item's article on yellow.
class ItemList : public ui::BrowseClass {
 public:
  ItemList(ui::WindowManager& manager, Locals& loc)
      : BrowseClass(manager, "?Browse:1", qb40::managers().PAFD), loc_(loc) {}
  // Only the quantity already delivered counts here, not the one being prepared. An item of 100
  // with 60 delivered and 40 prepared stays listed, since 100 > 60; at 100 delivered it drops out.
  ui::RecordStatus ValidateRecord() override {
    const qb40::PAFDRecord& item = qb40::buffers().PAFD;
    if (!(item.Q_P_SOLICITA > item.Q_P_APROB_T)) return ui::RecordStatus::Filtered;
    return BrowseClass::ValidateRecord();
  }
  void SetQueueRecord(ui::BrowseRow& row) override {
    qb40::Buffers& b = qb40::buffers();
    // A copy, so the warehouse and article reads below cannot alter the item being shown.
    const qb40::PAFDRecord item = b.PAFD;
    // The warehouse comes first because both the article read and the stock figure depend on it.
    // The description is taken from the ART buffer only after readArticle has run for this item.
    const std::string warehouse = deliveringWarehouse(b.PAF, item);
    readWarehouse(warehouse);
    readArticle(warehouse, item.ARTICULO.str());
    loc_.ARTDESC = b.ART.DESCRIPCION.str();
    loc_.EXIST = itemStock(item, warehouse);
    // What would remain after this dispatch: with 100 requested, 60 delivered and 15 prepared, the
    // balance is 25.
    loc_.SALDOPIL = item.Q_P_SOLICITA - item.Q_P_APROB_T - item.Q_P_APROB_P;
    BrowseClass::SetQueueRecord(row);
    // Colours go on after the base call, which fills the cells; the size test guards the index
    // into them.
    if (clip(item.ESTADO.str()) == "2" && row.cells.size() > kArticleColumn) {
      ui::CellColours& colours = row.cells[kArticleColumn].colours;
      colours.background = ui::rgb(255, 255, 0);
      colours.selectedBackground = ui::rgb(255, 0, 0);
    }
  }
  // "Total Entregado": the quantities to deliver of the items listed.
  void ResetFromView() override {
    // Zero first, so a failed query or one without a row shows no total left over from the
    // previous request.
    loc_.Q_T_APROB_P = 0;
    db::TableManager& dummy = qb40::managers().WDUM;
    // Summing in the database covers the whole request rather than just the rows loaded. The last
    // condition repeats the test in ValidateRecord, and the two have to change together or the
    // total will not match the list. With items of 100 requested, 60 delivered, 15 prepared and of
    // 50 requested, 50 delivered, 5 prepared, the sum is 15.
    const std::string sum = "SELECT SUM(PAFD.Q_P_APROB_P) FROM PAFD WHERE PAFD.CNSPAF = " +
                            drom::FNSQLFMT(clip(qb40::buffers().PAF.CNSPAF.str())) +
                            " AND PAFD.Q_P_SOLICITA > PAFD.Q_P_APROB_T";
    if (frame::runStatement(dummy, sum) && dummy.next() == Level::Benign) {
      loc_.Q_T_APROB_P = qb40::wdumNumber(qb40::buffers().WDUM, 1);
    }
  }

 private:
  Locals& loc_;
};

// The balances of the highlighted item's article.
class BalanceList : public ui::BrowseClass {
 public:
  BalanceList(ui::WindowManager& manager, Locals& loc)
      : BrowseClass(manager, "?Browse:2", qb40::managers().SAI), loc_(loc) {}
  // The article comes from the range on the item list; company and warehouse are tested here. With
  // a single warehouse allowed, only the user's own passes. Otherwise the item's delivering
  // warehouse decides: "03" lists only the rows of "03", and a blank one lets every warehouse of
  // the company through. The test reads the PAFD buffer, so it relies on that holding the
  // highlighted item.
  ui::RecordStatus ValidateRecord() override {
    const qb40::Buffers& b = qb40::buffers();
    const std::string warehouse = clip(b.SAI.BODEGA.str());
    if (clip(b.SAI.COMPANIA.str()) != clip(GLO::CIAUSR.get().str())) return ui::RecordStatus::Filtered;
    if (!loc_.otherWarehouses) {
      if (warehouse != clip(GLO::BODEGA.get().str())) return ui::RecordStatus::Filtered;
    } else if (!clip(b.PAFD.BODEGAENTREGA.str()).empty() && warehouse != clip(b.PAFD.BODEGAENTREGA.str())) {
      return ui::RecordStatus::Filtered;
    }
    return BrowseClass::ValidateRecord();
  }
  void SetQueueRecord(ui::BrowseRow& row) override {
    // Opening quantity plus the period's movement, which may be negative: 40 and -15 give 25.
    loc_.EXISTSAI = qb40::buffers().SAI.Q_INICIAL + qb40::buffers().SAI.EXIST;
    BrowseClass::SetQueueRecord(row);
  }

 private:
  Locals& loc_;
};

// Holds the lists by pointer only; they are created after the window manager and handed over
// through attach, which has to come before Run.
class BrwPAFdesVehicWindow : public SteppedButtonsWindow {
 public:
  BrwPAFdesVehicWindow(ui::Window& window, Locals& loc)
      : SteppedButtonsWindow("BrwPAFdesVehic", window), loc_(loc) {
    SecureControls({"?Glo:Trans_f", "?CallLookup", "?Close", "?Help", "?Button7", "?loc:pedido", "?Button11",
                    "?loc:navegacion", "?Button9", "?Change:3", "?Button6", "?Button10"});
    // Order matters: the Procedure numbers index this list.
    procedures = {&tova1::SLCTRA, &FrmPAFDDesVehic};
  }

  // The browses are added along their chain of dependence: requests, then the items ranged on
  // them, then the balances ranged on the items. Only the item list gets a change button and form,
  // which is why TakeAccepted has no branch for "?Change:3".
  void attach(RequestList& requests, ItemList& items, BalanceList& balances) {
    requests_ = &requests;
    items_ = &items;
    balances_ = &balances;
    AddBrowse(requests);
    AddBrowse(items, {.change = "?Change:3", .procedure = kQuantityForm});
    AddBrowse(balances);
  }

  // Confirming bypasses the base handling and the button refresh, because it may close the window.
  // For the other controls the base runs first, so an entry's new text has been taken before a
  // search reads it, and the button states are recomputed last, after whatever the branch changed.
  Level TakeAccepted() override {
    if (fieldIs("?Button6")) return confirm();
    const Level level = ProcedureWindow::TakeAccepted();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    else if (fieldIs("?Button7")) otherStock();
    else if (fieldIs("?CallLookup")) transactionLookup();
    else if (fieldIs("?Button11")) search(frame::likePrefix("PEDIDO", loc_.PEDIDO.str()));
    else if (fieldIs("?Button9")) search(frame::likePrefix("IDNAVEGACION", loc_.NAVEGACION.str()));
    else if (fieldIs("?Button10")) search(frame::likePrefix("IDNAVEGACION", ""));
    buttonStates();
    return level;
  }

  // A pending item opens nothing, the transaction lookup included.
  ui::Response Run(unsigned short number, ui::Request asked) override {
    // The test reads the PAFD buffer, not the list row. Callers get the same answer as for a
    // cancelled window, so transactionLookup keeps the transaction code it had.
    if (clip(qb40::buffers().PAFD.ESTADO.str()) == "2") return ui::Response::Cancelled;
    return ProcedureWindow::Run(number, asked);
  }
  using ProcedureWindow::Run;

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "GCSS", "PAF", "VSS"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.PAFD, &access.MVM, &access.MVI, &access.TRA, &access.MTRA, &access.SAIL,
                                    &access.ARTL, &access.PRO, &access.BDG, &access.SAI, &access.UNC, &access.WDUM}) {
      OpenTable(*table);
    }
  }

  // Settles the warehouse rule and the transaction before any list is set up. The lookup button is
  // shown only when the transaction from the parameters cannot be read, giving the user a way to
  // choose one by hand.
  Level AfterOpen() override {
    ui::Window& w = window();
    qb40::Buffers& b = qb40::buffers();
    w.hide("?CallLookup");
    w.enable("?Button6");
    // Has to precede the next line, which takes TRANSDESPACHO from the record this call leaves in
    // the VSS buffer. For a warehouse without parameters that record is empty, and so is the
    // transaction code.
    loc_.otherWarehouses = otherWarehouses();
    GLO::TRANS_F = b.VSS.TRANSDESPACHO.str();
    loc_.transF = GLO::TRANS_F.str();
    loc_.bodega = GLO::BODEGA.get().str();
    transactionFound_ = readTransaction(GLO::TRANS_F.str());
    if (!transactionFound_) {
      w.disable("?Button6");
      ui::message("Defina Transacciones de Solicitudes de Salida", " Verifique en Parametros ",
                  ui::Icon::Exclamation);
      w.unhide("?CallLookup");
    }
    b.PAF.COMPANIA = GLO::CIAUSR.get().str();
    b.PAF.BODEGA = GLO::BODEGA.get().str();
    b.SAI.COMPANIA = GLO::CIAUSR.get().str();
    return Level::Benign;
  }

  void SetupBrowses() override {
    qb40::Managers& access = qb40::managers();
    const db::Value company{std::string(clip(GLO::CIAUSR.get().str()))};
    // The request and guide number tabs share one key and differ only in the search they offer.
    // The range is added again after each sort order, so none of the three tabs lists another
    // company's requests.
    for (const char* tab : {"?Tab:3", "?Tab:5"}) {
      requests_->AddSortOrder("PAFLLAVE", tab);
      requests_->AddRange("COMPANIA", company);
    }
    requests_->AddSortOrder("PAFLLAVE2", "?Tab:4");
    requests_->AddRange("COMPANIA", company);
    requests_->AddLocator(ui::LocatorKind::Entry, "?PAF:F_PEDIDO");
    // Brings in the contracting party's record, from which RequestList takes the name for each
    // row.
    requests_->AddJoin(access.PRO, "PROLLAVE", {{"IDTERCERO", "IDCONTRATANTE"}});
    addRequestFields(*requests_, loc_.SALDO);
    requests_->AddField(ui::Binding(loc_.RAZONSOCIAL));

    itemsOfRequest(*items_, *requests_);
    // The order of these calls fixes the cell positions used by kItemColumns, kArticleColumn,
    // kItemArticle and kItemToDeliver. New fields without a column belong at the end.
    for (const char* column : {"BODEGAENTREGA", "ITEM_P", "ARTICULO"}) items_->AddField(column);
    items_->AddField(ui::Binding(loc_.EXIST));
    for (const char* column : {"Q_P_SOLICITA", "Q_P_APROB_T"}) items_->AddField(column);
    items_->AddField(ui::Binding(loc_.SALDOPIL));
    for (const char* column : {"Q_P_APROB_P", "PRECIO", "ESTADO", "CNSPAF"}) items_->AddField(column);
    items_->AddField(ui::Binding(loc_.ARTDESC));

    balances_->AddSortOrder("SAILLAVE2");
    // Ties the balances to the highlighted item by article alone; BalanceList::ValidateRecord
    // narrows them by company and warehouse.
    balances_->AddRange(static_cast<ui::BrowseClass&>(*items_), ui::ColumnPairs{{"ARTICULO", "ARTICULO"}});
    balances_->AddLocator(ui::LocatorKind::Step, {}, "BODEGA");
    for (const char* column : {"ANO", "MES"}) balances_->AddField(column);
    balances_->AddField(ui::Binding(loc_.EXISTSAI));
    for (const char* column : {"Q_INICIAL", "EXIST", "BODEGA", "CNSSAI", "COMPANIA", "ARTICULO"}) {
      balances_->AddField(column);
    }
    buttonStates();
  }

 private:
  bool transactionPasses() const { return transactionFound_; }

  // From the highlighted item: its quantity to deliver and its article.
  void buttonStates() override {
    ui::Window& w = window();
    const ui::BrowseRow* row = items_ != nullptr ? items_->current() : nullptr;
    // Looks at the highlighted row only. If it has nothing to deliver, the button is off even when
    // another item of the request has 15; once it is on, confirm makes its own choice of item from
    // the table.
    w.setDisabled("?Button6", !(transactionPasses() && rowNumber(row, kItemToDeliver) > 0));
    w.setDisabled("?Change:3", !rowHasText(row, kItemArticle));
  }

  // The article, year and month travel to the stock window through globals, so they are set before
  // the call. The month is padded to two digits: March gives "03", November "11". The period is
  // that of the request's date, not today's.
  void otherStock() {
    const qb40::Buffers& b = qb40::buffers();
    GLO::ARTICULO.set(b.PAFD.ARTICULO.str());
    const Date ordered = b.PAF.F_PEDIDO;
    GLO::ANO.set(std::to_string(yearOf(ordered)));
    GLO::MES.set((monthOf(ordered) < 10 ? "0" : "") + std::to_string(monthOf(ordered)));
    transactions::ExistART();
    Reset(false);
  }

  void transactionLookup() {
    qb40::Buffers& b = qb40::buffers();
    b.TRA.COMPANIA = GLO::CIAUSR.get().str();
    b.TRA.TRANS = GLO::TRANS_F.str();
    // The chosen code is stored before its type is checked. A choice that is not of type "02"
    // therefore stays visible in the field, but the flag goes false and the button refresh at the
    // end of TakeAccepted disables confirming.
    if (Run(kTransactions, ui::Request::Select) == ui::Response::Completed) {
      GLO::TRANS_F = b.TRA.TRANS.str();
      loc_.transF = GLO::TRANS_F.str();
    }
    Reset(true);
    if (clip(b.TRA.TIPO.str()) != "02") {
      transactionFound_ = false;
      ui::message("Transaccion debe ser tipo Salida", "Verifique", ui::Icon::Exclamation);
      window().select("?CallLookup");
      return;
    }
    transactionFound_ = true;
    window().display();
  }

  // Narrows the request list only; rows that match still have to pass RequestList::ValidateRecord,
  // so a request in another state stays hidden even when its number fits.
  void search(const std::string& filter) { frame::setListFilter(*this, *requests_, filter); }

  // The first item of the request with a quantity to deliver, whether the
  // list shows it or not, goes to the posting window; the browse then
  // closes whatever the posting did.
  Level confirm() {
    // Reading through the PAFD manager leaves the chosen item in the shared PAFD buffer when the
    // posting window opens. Ordering by item number makes the choice fixed: quantities of 0, 15
    // and 4 on items 1, 2 and 3 select item 2. A failed query and an empty result give the same
    // message, and both leave the browse open.
    qb40::Buffers& b = qb40::buffers();
    db::TableManager& items = qb40::managers().PAFD;
    const std::string statement = "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " +
                                  drom::FNSQLFMT(clip(b.PAF.CNSPAF.str())) +
                                  " AND PAFD.Q_P_APROB_P > 0 ORDER BY PAFD.ITEM_P";
    if (!frame::runStatement(items, statement) || items.next() != Level::Benign) {
      ui::message("No hay Pedidos para procesar", {}, ui::Icon::Stop);
      return Level::Notify;
    }
    WinConfPILVehic();
    Reset(true);
    close(ui::Response::Completed);
    return Level::Benign;
  }

  Locals& loc_;
  RequestList* requests_ = nullptr;
  ItemList* items_ = nullptr;
  BalanceList* balances_ = nullptr;
  // Starts false, so confirming is barred until AfterOpen has read a transaction; afterwards only
  // transactionLookup changes it. buttonStates reads it through transactionPasses.
  bool transactionFound_ = false;
};

void runBrwPAFdesVehic() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Declared ahead of the window, manager and lists so that it outlives them: the manager and
    // lists keep references to it, and the controls are bound to its fields.
    Locals loc;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAF)
                                   .record(access.TRA)
                                   .local("LOC:TRANS_F", loc.transF)
                                   .local("LOC:BODEGA", loc.bodega)
                                   .local("LOC:Q_T_APROB_P", loc.Q_T_APROB_P)
                                   .local("LOC:PEDIDO", loc.PEDIDO)
                                   .local("LOC:NAVEGACION", loc.NAVEGACION)
                                   .local("LOC:ARTDESC", loc.ARTDESC)
                                   .local("LOC:RAZONSOCIAL", loc.RAZONSOCIAL));
    BrwPAFdesVehicWindow manager(window, loc);
    RequestList requests(manager, loc);
    ItemList items(manager, loc);
    BalanceList balances(manager, loc);
    manager.attach(requests, items, balances);
    manager.Run();
  });
}

// Makes the procedure available under its name, title and group; BrwPAFdesVehic below is the
// direct call to the same function.
const frame::Export kBrwPAFdesVehic{frame::ProcedureName("BrwPAFdesVehic"), &runBrwPAFdesVehic,
                                    "Despacho de Solicitudes por Vehiculo", "Despachos"};

}  // namespace

void BrwPAFdesVehic() { runBrwPAFdesVehic(); }

}  // namespace velt1::dispatch
