/*
 * Runs a window of two linked lists, requests above and the items of the highlighted one below,
 * and decides whether an insert, change or delete goes ahead. runBrwPAFVec builds the window, the
 * manager and the lists, and must join them through attach before it starts the manager. The
 * window's bindings, the rows being built and the manager work on one shared Locals object. Form
 * calls go through the numbered Run, which tests the request's state first, while AfterRun brings
 * the request's total and mark up to date. A failure text left by AfterRun is shown by Run.
 */
#include "requests/BrwPAFVec.h"

#include <array>
#include <string>

#include "frame/exports.h"
#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/binding.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "requests/FrmPAFDVec.h"
#include "requests/FrmPAFVec.h"
#include "requests/RptPAFVehic.h"
#include "requests/request_globals.h"
#include "requests/request_switches.h"
#include "requests/vehicle_item_list.h"
#include "requests/vehicle_item_routines.h"
#include "requests/vehicle_load.h"

namespace velt1::requests {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Transcipcion de Solicitudes de Salida";

// The headers pair by position with the AddField calls in SetupBrowses, computed balance and load
// included. The fourteenth field there, COMPANIA, has no header here.
constexpr ui::ListColumnDef kRequestColumns[] = {
    {.header = "Bodega", .picture = "@s2"},
    {.header = "Nro de Guia", .picture = "@s20"},
    {.header = "Solicitud No.", .picture = "@s16"},
    {.header = "Distribuidor", .picture = "@s20"},
    {.header = "Entregar A", .picture = "@s30"},
    {.header = "Fecha", .picture = "@d6."},
    {.header = "Solicitada", .picture = "@n11.2", .group = "Cantidad Total"},
    {.header = "Aprobada", .picture = "@n11.2", .group = "Cantidad Total"},
    {.header = "Saldo", .picture = "@n-17.2", .group = "Cantidad Total"},
    {.header = "Tonelage", .picture = "@s40"},
    {.header = "Usuario", .picture = "@s8"},
    {.header = "Tramite", .picture = "@s1"},
    {.header = "Cns", .picture = "@s40"},
};
constexpr int kColouredCells[] = {1, 2};  // "Nro de Guia" and "Solicitud No."

constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Bodega de Entrega", .picture = "@s2"},
    {.header = "Item", .picture = "@n04"},
    {.header = "Artículo", .picture = "@s16"},
    {.header = "Descripción", .picture = "@s60"},
    {.header = "Cantidad Solicitada", .picture = "@n14.2"},
    {.header = "Peso Promedio", .picture = "@n9.3"},
    {.header = "Estado", .picture = "@s20"},
};

// The layout with the average weight switched on: no state column.
constexpr ui::ListColumnDef kAverageWeightColumns[] = {
    {.header = "Bodega de Entrega", .picture = "@s2"},
    {.header = "Item", .picture = "@n04"},
    {.header = "Artículo", .picture = "@s16"},
    {.header = "Descripción", .picture = "@s60"},
    {.header = "Cantidad Solicitada", .picture = "@n9.2"},
    {.header = "Peso Promedio", .picture = "@n9.3"},
};

// Both layouts come from this one list and differ only in the columns given to ?Browse:2, so a
// control added here reaches both windows. The columns are passed as a span, which owns nothing,
// so the array behind it has to outlive the result.
constexpr auto controlsWith(std::span<const ui::ListColumnDef> items) {
  return std::to_array<ui::ControlDef>({
      {.kind = Kind::Sheet, .name = "?CurrentTab"},
      {.kind = Kind::Tab, .name = "?Tab:1", .text = "P&or Solicitud", .parent = "?CurrentTab"},
      {.kind = Kind::String, .name = "?LOC:FECHA", .use = "LOC:FECHA", .picture = "@d6.", .parent = "?Tab:1"},
      {.kind = Kind::Prompt, .name = "?LOC:PEDIDO:Prompt", .text = "Solicitud :", .parent = "?Tab:1"},
      {.kind = Kind::Entry, .name = "?LOC:PEDIDO", .use = "LOC:PEDIDO", .picture = "@s16", .parent = "?Tab:1"},
      {.kind = Kind::Button, .name = "?Button13", .text = "Buscar", .parent = "?Tab:1"},
      {.kind = Kind::Tab, .name = "?Tab:2", .text = "&Por Nro de Guía", .parent = "?CurrentTab"},
      {.kind = Kind::Prompt, .name = "?loc:navegacion:Prompt", .text = "Nro de Guía :", .parent = "?Tab:2"},
      {.kind = Kind::Entry, .name = "?loc:navegacion", .use = "LOC:NAVEGACION", .picture = "@s20",
       .parent = "?Tab:2"},
      {.kind = Kind::Button, .name = "?Button10", .text = "B&uscar", .parent = "?Tab:2"},
      {.kind = Kind::List, .name = "?Browse:1", .columns = kRequestColumns, .rows = 8},
      {.kind = Kind::Button, .name = "?Insert", .text = "&Insertar"},
      {.kind = Kind::Button, .name = "?Change", .text = "&Cambiar"},
      {.kind = Kind::Button, .name = "?Delete", .text = "&Borrar"},
      {.kind = Kind::Sheet, .name = "?Sheet2"},
      {.kind = Kind::Tab, .name = "?Tab:3", .text = "Itemes de Solicitud", .parent = "?Sheet2"},
      {.kind = Kind::Prompt, .name = "?WAD:CAMPO_8:Prompt", .text = "Peso Maximo :", .parent = "?Tab:3"},
      {.kind = Kind::String, .use = "WAD:CAMPO_8", .picture = "@n15.3", .parent = "?Tab:3"},
      {.kind = Kind::Prompt, .name = "?GLO:TONELAGE:Prompt", .text = "Peso Acumulado :", .parent = "?Tab:3"},
      {.kind = Kind::String, .name = "?GLO:TONELAGE", .use = "GLO:TONELAGE", .picture = "@n15.3",
       .parent = "?Tab:3"},
      {.kind = Kind::List, .name = "?Browse:2", .parent = "?Tab:3", .columns = items, .rows = 8},
      {.kind = Kind::Prompt, .name = "?LOC:ESTADO:Prompt", .text = "Estado del Articulo :", .parent = "?Tab:3"},
      {.kind = Kind::String, .name = "?LOC:ESTADO", .use = "LOC:ESTADO", .picture = "@s20", .parent = "?Tab:3"},
      {.kind = Kind::Prompt, .name = "?LOC:TOTAL:Prompt", .text = "Cantidad Total", .parent = "?Tab:3"},
      {.kind = Kind::String, .name = "?LOC:TOTAL", .use = "LOC:TOTAL", .picture = "@n-15.2", .parent = "?Tab:3"},
      {.kind = Kind::Button, .name = "?Button9", .text = "Imprimir", .parent = "?Tab:3"},
      {.kind = Kind::Button, .name = "?Insert:3", .text = "Insert&ar", .parent = "?Tab:3"},
      {.kind = Kind::Button, .name = "?Change:3", .text = "Ca&mbiar", .parent = "?Tab:3"},
      {.kind = Kind::Button, .name = "?Delete:3", .text = "Borrar", .parent = "?Tab:3"},
      {.kind = Kind::Button, .name = "?Button11", .text = "&Refrescar Datos"},
      {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
      {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
  });
}

constexpr auto kControls = controlsWith(kItemColumns);
constexpr auto kAverageWeightControls = controlsWith(kAverageWeightColumns);
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};
constexpr ui::WindowDef kAverageWeightWindow{.title = kTitle, .controls = kAverageWeightControls};

// The values are one-based positions in the procedures list set by the constructor; reordering
// either one alone would open the wrong form.
enum Procedure : unsigned short { kItemForm = 1, kHeaderForm = 2 };

struct Locals {
  Date FECHA = 0;
  Text<16> PEDIDO;
  Text<20> NAVEGACION;
  // Requested less approved quantity of the row being built: 100 requested and 40 approved leave
  // 60.
  double SALDO = 0;
  Text<40> rowLoad;  // the maximum load of a row's vehicle
  Text<20> company, warehouse;
  ItemListLocals items;
};

// Decides both the yellow cells and the refusal of changes, so a further state added here takes
// effect in both. An empty state, as highlighted gives without a current row, counts as not
// delivered.
bool delivered(std::string_view state) { return state == "2" || state == "5"; }

// The requests, each with the maximum load of its vehicle; the guide and
// request number of a delivered one stand out in yellow (red selected).
class RequestList : public ui::BrowseClass {
 public:
  RequestList(ui::WindowManager& manager, Locals& loc)
      : BrowseClass(manager, "?Browse:1", qb40::managers().PAF), loc_(loc) {}

  // The two bound locals are filled before the base builds the row, since they are fields of the
  // list; the colours follow it because they are set on the row's cells.
  void SetQueueRecord(ui::BrowseRow& row) override {
    qb40::Buffers& b = qb40::buffers();
    loc_.SALDO = b.PAF.Q_T_PEDIDA - b.PAF.Q_T_APROBADA;
    // The vehicle shown below the list stays the highlighted request's.
    const qb40::WADRecord shown = b.WAD;
    // readVehicle leaves the vehicle in the shared WAD buffer, from which the load is taken as
    // text. The copy made above is put back at once, or the window would show the vehicle of the
    // last row built.
    readVehicle(b.PAF.IDNAVEGACION.str());
    loc_.rowLoad = b.WAD.CAMPO_8.str();
    b.WAD = shown;
    BrowseClass::SetQueueRecord(row);
    if (!delivered(b.PAF.TRAMITE.str())) return;
    for (const int cell : kColouredCells) {
      ui::CellColours& colours = row.cells[static_cast<std::size_t>(cell)].colours;
      colours.background = ui::rgb(255, 255, 0);
      colours.selectedBackground = ui::rgb(255, 0, 0);
    }
  }

 private:
  Locals& loc_;
};

// Holds the rules for what may be done to the highlighted request. The using-declaration keeps the
// Run without arguments callable, which the override of the numbered Run would otherwise hide.
class BrwPAFVecWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  BrwPAFVecWindow(ui::Window& window, Locals& loc, bool averageWeight)
      : ProcedureWindow("BrwPAFVec", window), loc_(loc), averageWeight_(averageWeight) {
    SecureControls({"?LOC:PEDIDO", "?Button13", "?loc:navegacion", "?Button10", "?Button9", "?Insert", "?Change",
                    "?Delete", "?Insert:3", "?Change:3", "?Delete:3", "?Close", "?Help", "?Button11"});
    procedures = {&FrmPAFDVec, &FrmPAFVec};
  }

  using ProcedureWindow::Run;

  // Has to come before Run: the pointers start as null and SetupBrowses dereferences them without
  // a test. The lists stay owned by the caller.
  void attach(RequestList& requests, VehicleItemList& items) {
    requests_ = &requests;
    items_ = &items;
    AddBrowse(requests, {.insert = "?Insert", .change = "?Change", .remove = "?Delete", .procedure = kHeaderForm});
    AddBrowse(items, {.insert = "?Insert:3", .change = "?Change:3", .remove = "?Delete:3", .procedure = kItemForm});
  }

  // The base handles the event first, and its level is returned whatever the button did. ?Button11
  // searches with an empty condition, which adds nothing to the base filter.
  Level TakeAccepted() override {
    const Level level = ProcedureWindow::TakeAccepted();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    else if (fieldIs("?Button13")) search(frame::likePrefix("PAF.PEDIDO", loc_.PEDIDO.str()));
    else if (fieldIs("?Button10")) search(frame::likePrefix("PAF.IDNAVEGACION", loc_.NAVEGACION.str()));
    else if (fieldIs("?Button11")) search({});
    else if (fieldIs("?Button9")) print();
    return level;
  }

  // The update operations, with the browse's own refusals, which show no
  // message. The item list's delete is the browse's own.
  ui::Response Run(unsigned short number, ui::Request asked) override {
    if (number == kItemForm && asked == ui::Request::Delete) return deleteItem();
    // Without rights the form is opened for viewing only, and a view passes the insert and change
    // tests of itemFormAllowed.
    if (frame().rightsSum() == 0) asked = ui::Request::View;
    if (number == kItemForm && !itemFormAllowed(asked)) return ui::Response::Cancelled;
    window().display();
    // A header insert is let through because it creates a new request and leaves the highlighted
    // one alone; other calls that get here are refused on a delivered request.
    if (delivered(highlighted("TRAMITE")) && !(number == kHeaderForm && asked == ui::Request::Insert)) {
      return ui::Response::Cancelled;
    }
    // Emptied first so that a text from an earlier form is not shown again after this one.
    failure_.clear();
    const ui::Response answer = ProcedureWindow::Run(number, asked);
    if (!failure_.empty()) showRoutineFailure(failure_);
    if (number == kItemForm) requests_->refresh();
    return answer;
  }

 protected:
  void OpenTables() override {
    OpenRelated("PAF");
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.PAFD, &access.ART, &access.WAD, &access.UNC, &access.VSV,
                                    &access.WDUM, &access.PRO}) {
      OpenTable(*table);
    }
  }

  Level BeforeOpen() override {
    loc_.company = clip(GLO::CIAUSR.get().str());
    loc_.warehouse = clip(GLO::BODEGA.get().str());
    GLO::GRUPOVEHICULO = drom::VERTGE("Tge:PafIDNAVEGACION");
    return Level::Benign;
  }

  Level AfterOpen() override {
    readRequestSwitches();
    frame::numericVariable("PAF:FECHA", "Fecha del Sistema QOR", "0");
    frame::numericVariable("PAF:P_PROMEDIO", "Habilitar Peso Promedio", "0");
    loc_.FECHA = today();
    window().display();
    return Level::Benign;
  }

  // The fields of each list are added in the order of its column definition. Company and warehouse
  // are ranges, not parts of the filter, so the conditions that search puts together do not have
  // to repeat them.
  void SetupBrowses() override {
    RequestList& requests = *requests_;
    requests.AddSortOrder("PAFLLAVE");
    requests.AddRange("COMPANIA", ui::Binding(loc_.company));
    requests.AddRange("BODEGA", ui::Binding(loc_.warehouse));
    requests.SetFilter(baseFilter());
    for (const char* column : {"BODEGA", "IDNAVEGACION", "PEDIDO", "IDCONTRATANTE", "NOM_ENTREGA", "F_PEDIDO",
                               "Q_T_PEDIDA", "Q_T_APROBADA"}) {
      requests.AddField(column);
    }
    requests.AddField(ui::Binding(loc_.SALDO));
    requests.AddField(ui::Binding(loc_.rowLoad));
    for (const char* column : {"USUARIO", "TRAMITE", "CNSPAF", "COMPANIA"}) requests.AddField(column);

    VehicleItemList& items = *items_;
    items.AddSortOrder("PAFDLLAVE");
    items.AddRange(static_cast<ui::BrowseClass&>(requests), ui::ColumnPairs{{"CNSPAF", "CNSPAF"}});
    items.AddLocator(ui::LocatorKind::Step, {}, "ARTICULO");
    items.SetFilter("PAFD.ESTADO <> " + drom::FNSQLFMT("4"));
    for (const char* column : {"BODEGAENTREGA", "ITEM_P", "ARTICULO"}) items.AddField(column);
    qb40::Managers& access = qb40::managers();
    items.AddField(access.ART, "DESCRIPCION");
    items.AddField("Q_P_SOLICITA");
    items.AddField(access.ART, "PESO_BRUTO");
    // The average weight layout has no state column, so the field is left out as well; otherwise
    // fields and headers would no longer match. The state still shows in ?LOC:ESTADO, which is
    // bound apart from the list.
    if (!averageWeight_) items.AddField(ui::Binding(loc_.items.ESTADO));
    items.AddField("CNSPAF");
  }

  // After a stored item: the requested total of the request it belongs to
  // and its pending mark, inside the item's posting.
  void AfterRun(unsigned short number, ui::Request, ui::Response answer) override {
    if (number != kItemForm || answer != ui::Response::Completed) return;
    const std::string key = GLO::CNSPAFVEHICULO.str();
    // The mark is not tried when the total fails. failPosting then makes the whole posting fail,
    // and the text in failure_ waits for Run to show it.
    if (!recomputeRequestedTotal(key, "actu_pal, ", failure_) || !markPendingRequest(key, failure_)) {
      frame::failPosting();
    }
  }

 private:
  // A delivered request stays listed; a request "3" is not.
  static std::string baseFilter() { return "PAF.TRAMITE <> " + drom::FNSQLFMT("3"); }

  // Each search starts again from baseFilter, so it replaces the one before instead of narrowing
  // it: a search by guide after one by request number keeps only the guide condition.
  void search(const std::string& condition) {
    frame::setListFilter(*this, *requests_, frame::joinConditions({baseFilter(), condition}));
  }

  // A column of the highlighted request; empty when none is.
  std::string highlighted(std::string_view column) const {
    const ui::BrowseRow* row = requests_->current();
    // The row image is indexed by the table's own columns, not by the list's, so the position
    // comes from the table definition.
    const int index = qb40::managers().PAF.table().columnIndex(column);
    // A missing row, an unknown column and an image too short for the column give the same empty
    // string, so a caller cannot tell them apart.
    if (row == nullptr || index < 0 || static_cast<std::size_t>(index) >= row->image.size()) return {};
    return clip(ui::plainText(row->image[static_cast<std::size_t>(index)]));
  }

  // The load test of an insert, the change of a taken-over item; neither
  // applies while the item table is empty.
  bool itemFormAllowed(ui::Request asked) {
    if (asked != ui::Request::Insert && asked != ui::Request::Change) return true;
    if (asked == ui::Request::Insert && requests_->current() == nullptr) return false;
    if (!itemTableHasRows()) return true;
    const double maximum = readVehicle(highlighted("IDNAVEGACION"));
    if (asked == ui::Request::Insert) {
      return !loc_.items.loadUnknown && !loadReached(loadValue(GLO::TONELAGE.str()), maximum);
    }
    const qb40::PAFDRecord& item = qb40::buffers().PAFD;
    // The quantity before the change is put aside while the buffer still holds it. State "3" marks
    // an item taken over from another request, which can be deleted but not changed.
    GLO::CANTANTERIOR = item.Q_P_SOLICITA;
    return item.ESTADO.str() != "3";
  }

  // A table that cannot be read counts as holding rows.
  bool itemTableHasRows() {
    db::TableManager& dummy = qb40::managers().WDUM;
    if (dummy.sql("SELECT PAFD.CNSPAF FROM PAFD LIMIT 1") != Level::Benign) return true;
    bool rows = false;
    while (dummy.next() == Level::Benign) rows = true;
    return rows;
  }

  // Delete, give-back and both totals are one posting: a failure leaves
  // every row as it was. An unconfirmed delete still recomputes the total.
  ui::Response deleteItem() {
    // Run comes here before its own test of the state, so the test is made again.
    if (delivered(highlighted("TRAMITE"))) return ui::Response::Cancelled;
    // Copied by value, since the state and the origin key are needed after the row has been
    // removed.
    const qb40::PAFDRecord item = qb40::buffers().PAFD;
    const bool confirmed = ui::message(ui::UpdateForm::kDeleteQuestion, ui::UpdateForm::kDeleteCaption,
                                       ui::Icon::Question, ui::kButtonYes | ui::kButtonNo, ui::kButtonNo) ==
                           ui::kButtonYes;
    // Set before the posting, and also when the answer was No, because the recomputation below
    // takes the request from it.
    GLO::CNSPAFVEHICULO = highlighted("CNSPAF");
    std::string failure;
    db::TableManager& items = qb40::managers().PAFD;
    const Level level = frame::post(items.table(), "delete", {"PAFD", "PAF"}, [&] {
      if (confirmed) {
        if (items.remove() != Level::Benign) return Level::Notify;
        // Only an item in state "3" has an origin to repay. The quantity goes back first, then the
        // total of the origin request is computed again; a failure in either step ends the posting
        // with Notify.
        if (item.ESTADO.str() == "3" && (!giveBackTakenItem(item, failure) ||
                                         !recomputeRequestedTotal(item.CNSPAFO.str(), "Actu_Origen, ", failure))) {
          return Level::Notify;
        }
      }
      // Runs after the removal, so the deleted item no longer counts in the total.
      return recomputeRequestedTotal(GLO::CNSPAFVEHICULO.str(), "actu_pal, ", failure) ? Level::Benign
                                                                                        : Level::Notify;
    });
    // Shown after the posting has ended, so no transaction waits for the user to close a message.
    if (!failure.empty()) showRoutineFailure(failure);
    requests_->refresh();
    return confirmed && level == Level::Benign ? ui::Response::Completed : ui::Response::Cancelled;
  }

  void print() {
    const std::string key = highlighted("CNSPAF");
    // The report is called without arguments and the request key is passed in GLO::CNSPAF; with no
    // highlighted request nothing is printed.
    if (key.empty()) return;
    GLO::CNSPAF = key;
    RptPAFVehic();
  }

  Locals& loc_;
  bool averageWeight_;
  RequestList* requests_ = nullptr;
  VehicleItemList* items_ = nullptr;
  std::string failure_;
};

void runBrwPAFVec() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Declared before the window and the lists, so it is destroyed after them; they hold
    // references into it.
    Locals loc;
    // The layout is fixed for the life of the window.
    const bool averageWeight = frame::numericVariable("PAF:P_PROMEDIO", "Habilitar Peso Promedio", "0") != 0;
    ui::Window window(averageWeight ? kAverageWeightWindow : kWindow,
                      ui::Bindings()
                          .record(access.PAF)
                          .record(access.WAD)
                          .local("LOC:FECHA", loc.FECHA)
                          .local("LOC:PEDIDO", loc.PEDIDO)
                          .local("LOC:NAVEGACION", loc.NAVEGACION)
                          .local("LOC:ESTADO", loc.items.ESTADO)
                          .local("LOC:TOTAL", loc.items.TOTAL)
                          .local("GLO:TONELAGE", GLO::TONELAGE));
    BrwPAFVecWindow manager(window, loc, averageWeight);
    // The lists need the manager to be built, and the manager needs the lists to run; attach
    // closes that circle once they exist.
    RequestList requests(manager, loc);
    VehicleItemList items(manager, loc.items);
    manager.attach(requests, items);
    manager.Run();
  });
}

const frame::Export kBrwPAFVec{frame::ProcedureName("BrwPAFVec"), &runBrwPAFVec, kTitle, "Solicitudes de Salida"};

}  // namespace

void BrwPAFVec() { runBrwPAFVec(); }

}  // namespace velt1::requests
