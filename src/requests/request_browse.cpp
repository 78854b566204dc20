/*
 * Runs the request window that several browses share: a PAF list, the PAFD items of its current
 * request, and the items' total. The filters depend on settings that AfterOpen reads, so that step
 * has to come before SetupBrowses; later searches swap the request list's filter through
 * applyFilter. Both lists put computed values in the shared RequestBrowseLocals and then let the
 * base class fill the row. The attach call must come before the window runs, because both list
 * pointers start null.
 */
#include "requests/request_browse.h"

#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/dialect.h"
#include "platform/ui/wait_cursor.h"
#include "requests/O_VERCUPO.h"
#include "requests/request_globals.h"
#include "requests/request_switches.h"

namespace velt1::requests {
namespace {

std::string literal(std::string_view value) { return drom::FNSQLFMT(value); }

// "Nro de Navegacion" of a request past registration: the list's text on
// yellow, black on yellow when selected.
constexpr ui::CellColours kAuthorised{ui::kNoColour, ui::rgb(255, 255, 0), ui::rgb(0, 0, 0), ui::rgb(255, 255, 0)};
// "Tramite" of an inactivated request: red on yellow, yellow on red when
// selected.
constexpr ui::CellColours kInactivated{ui::rgb(255, 0, 0), ui::rgb(255, 255, 0), ui::rgb(255, 255, 0),
                                       ui::rgb(255, 0, 0)};

std::string_view stateText(std::string_view state) {
  if (state == "1") return "Por Despachar";
  if (state == "4") return "Pendiente";
  return "";
}

}  // namespace

// Takes the dialect of this thread's connection; with no connection it falls back to SQLite's
// form, so the caller gets a literal either way.
std::string engineDate(Date day) {
  db::DbError error;
  if (db::Connection* conn = db::threadConnection(error)) return conn->dialect().dateLiteral(day);
  return db::Dialect(db::EngineKind::Sqlite).dateLiteral(day);
}

std::string eightDigitRequest(std::string_view typed) {
  const std::string text = trim(typed);
  // strtoll reports overflow through errno but does not reset it on success, hence the clearing.
  // It reads leading digits and stops: "45-B" gives "00000045". No digits at all, or a number too
  // large, gives "00000000". Eight is a minimum width, so "123456789" keeps its nine digits.
  errno = 0;
  char* end = nullptr;
  long long number = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE) number = 0;
  return fmt::format("{:08}", number);
}

// Finds the coloured columns once, as they depend on the kind and not on the row. A position left
// at -1 switches that colouring off, as happens to both for kAgreement and kCancellation.
RequestList::RequestList(ui::WindowManager& manager, RequestBrowseKind kind, RequestBrowseLocals& loc)
    : BrowseClass(manager, "?Browse:1", qb40::managers().PAF), loc_(loc) {
  // The cancellation list shows its guide number plain, and only the
  // inactivation list colours the state.
  if ((kind & (kTranscription | kInactivation)) != 0) navigationColumn_ = requestListColumn(kind, "IDNAVEGACION");
  if (kind == kInactivation) stateColumn_ = requestListColumn(kind, "TRAMITE");
}

void RequestList::SetQueueRecord(ui::BrowseRow& row) {
  const qb40::PAFRecord& request = qb40::buffers().PAF;
  const std::string state = clip(request.TRAMITE.str());
  loc_.saldo = request.Q_T_PEDIDA - request.Q_T_APROBADA;
  loc_.ESTADO = std::string(stateText(state));
  BrowseClass::SetQueueRecord(row);
  // Colours can be set only now, since the base call fills the row's cells. A state "9" row in the
  // inactivation list can get both colours, "9" not being "T".
  const auto cell = [&row](int column) -> ui::ListCell& { return row.cells.at(static_cast<std::size_t>(column)); };
  if (state != "T" && navigationColumn_ >= 0) cell(navigationColumn_).colours = kAuthorised;
  if (state == "9" && stateColumn_ >= 0) cell(stateColumn_).colours = kInactivated;
}

ItemList::ItemList(ui::WindowManager& manager, ItemRule rule, RequestBrowseLocals& loc)
    : BrowseClass(manager, "?Browse:2", qb40::managers().PAFD), rule_(rule), loc_(loc) {}

std::string ItemList::ruleCondition() const {
  switch (rule_) {
    case ItemRule::NothingDelivered: return "PAFD.Q_P_APROB_T = 0";
    case ItemRule::SomethingDelivered: return "PAFD.Q_P_APROB_T <> 0";
    case ItemRule::Every: return {};
  }
  return {};
}

ui::RecordStatus ItemList::ValidateRecord() {
  if (rule_ != ItemRule::Every && clip(qb40::buffers().PAFD.CNSPAF.str()).empty()) return ui::RecordStatus::Filtered;
  return BrowseClass::ValidateRecord();
}

// The article as the current warehouse holds it, whatever warehouse
// delivers the item; one not found there shows blank.
void ItemList::SetQueueRecord(ui::BrowseRow& row) {
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& articles = qb40::managers().ART;
  articles.clearRecord();
  b.ART.COMPANIA = GLO::CIAUSR.get().str();
  b.ART.BODEGA = GLO::BODEGA.get().str();
  b.ART.ARTICULO = b.PAFD.ARTICULO.str();
  // The buffer is shared, so it is cleared before the key is set and again after a miss; otherwise
  // the row could show the description or weight of another article.
  if (articles.tryFetch("ARTLLAVE") != Level::Benign) articles.clearRecord();
  loc_.DESCRIPCION = b.ART.DESCRIPCION.str();
  loc_.PESO = b.ART.PESO_BRUTO;
  BrowseClass::SetQueueRecord(row);
}

// The database does the sum, so items not loaded in the list count too. Under NothingDelivered, an
// undelivered item of 10 and a partly delivered one of 25 give 10. With no current request the
// total is 0 and no query runs.
void ItemList::ResetFromView() {
  ui::WaitCursor busy;
  const qb40::PAFRecord& request = qb40::buffers().PAF;
  if (requests_ == nullptr || requests_->current() == nullptr || clip(request.CNSPAF.str()).empty()) {
    loc_.TOTAL = 0;
    return;
  }
  std::string sum = "SELECT SUM(PAFD.Q_P_SOLICITA) FROM PAFD WHERE PAFD.CNSPAF = " + literal(request.CNSPAF.str());
  if (const std::string rule = ruleCondition(); !rule.empty()) sum += " AND " + rule;
  db::TableManager& dummy = qb40::managers().WDUM;
  // A failed sum was shown; the total stays as it was.
  if (!frame::runStatement(dummy, sum)) return;
  loc_.TOTAL = dummy.next() == Level::Benign ? std::atof(qb40::buffers().WDUM.C1.str().c_str()) : 0;
}

RequestBrowseWindow::RequestBrowseWindow(std::string_view label, RequestBrowseKind kind, ui::Window& window,
                                         RequestBrowseLocals& loc)
    : ProcedureWindow(label, window), kind_(kind), loc_(loc) {}

void RequestBrowseWindow::attach(RequestList& requests, ItemList& items, const frame::BrowseButtons& requestButtons,
                                 const frame::BrowseButtons& itemButtons, bool withSortHeaders) {
  requests_ = &requests;
  items_ = &items;
  items.attach(requests);
  // Without sort headers the lists are linked but not passed to AddBrowse here, and both button
  // sets go unused.
  if (!withSortHeaders) return;
  AddBrowse(requests, requestButtons);
  AddBrowse(items, itemButtons);
}

std::string RequestBrowseWindow::companyLiteral() { return literal(clip(GLO::CIAUSR.get().str())); }
std::string RequestBrowseWindow::warehouseLiteral() { return literal(clip(GLO::BODEGA.get().str())); }

Level RequestBrowseWindow::TakeAccepted() {
  const Level level = ProcedureWindow::TakeAccepted();
  if (fieldIs("?Close")) close(ui::Response::Cancelled);
  else if (transcriptionFamily() && fieldIs("?LOC:PEDIDO")) BuscarPorPedido();
  else if (transcriptionFamily() && fieldIs("?loc:navegacion")) BuscarPorNavegacion();
  else if (transcriptionFamily() && fieldIs("?Browse:1")) MostrarCupo();
  return level;
}

Level RequestBrowseWindow::TakeNewSelection() {
  const Level level = ProcedureWindow::TakeNewSelection();
  if (transcriptionFamily() && fieldIs("?Browse:1")) MostrarCupo();
  return level;
}

void RequestBrowseWindow::OpenTables() {
  qb40::Managers& access = qb40::managers();
  if (!transcriptionFamily()) {
    for (const char* prefix : {"ART", "PAF"}) OpenRelated(prefix);
    OpenTable(access.WDUM);
    return;
  }
  for (const char* prefix : {"ART", "FUN", "PAF", "VGS", "VSV", "WDUM"}) OpenRelated(prefix);
  for (db::TableManager* table : {&access.PRO, &access.VGSD, &access.CAI}) OpenTable(*table);
}

Level RequestBrowseWindow::AfterOpen() {
  qb40::buffers().PAF.COMPANIA = GLO::CIAUSR.get().str();
  loc_.company = clip(GLO::CIAUSR.get().str());
  // The cancellation browse skips this block, so its dateSwitch stays 0. For the others,
  // dateSwitch and FECHA must be set before SetupBrowses builds the first filter.
  if (transcriptionFamily()) {
    readRequestSwitches();
    loc_.dateSwitch = static_cast<std::int32_t>(frame::numericVariable("PAF:FECHA", "Fecha del Sistema QOR", "0"));
    loc_.ENTREGARA =
        frame::textVariable("PAF:ENTREGARA", "Solicitudes Entregar a Proveedores (P) , Funcionarios (F)", "F");
    loc_.MNJ_CONVEVIO = static_cast<std::int32_t>(
        frame::numericVariable("PAFD:MNJ_Convenio", "Manejo de Suministros por Convenio", "0"));
    loc_.FECHA = today();
  }
  window().display();
  return Level::Benign;
}

void RequestBrowseWindow::SetupBrowses() {
  RequestList& list = *requests_;
  list.AddSortOrder("PAFLLAVE");
  list.AddRange("COMPANIA", ui::Binding(loc_.company));
  for (std::string_view field : requestListFields(kind_)) addField(list, field);
  list.SetFilter(dateLimited(defaultFilter()));

  ItemList& lines = *items_;
  lines.AddSortOrder("PAFDLLAVE");
  lines.AddRange(static_cast<ui::BrowseClass&>(list), ui::ColumnPairs{{"CNSPAF", "CNSPAF"}});
  if (kind_ == kCancellation) lines.AddLocator(ui::LocatorKind::Step, {}, "ARTICULO");
  lines.SetFilter(lines.ruleCondition());
  for (std::string_view field : itemListFields(kind_)) addField(lines, field);
}

void RequestBrowseWindow::addField(ui::BrowseClass& list, std::string_view field) {
  if (field == "LOC:SALDO") list.AddField(ui::Binding(loc_.saldo));
  else if (field == "LOC:ESTADO") list.AddField(ui::Binding(loc_.ESTADO));
  else if (field == "LOC:DESCRIPCION") list.AddField(ui::Binding(loc_.DESCRIPCION));
  else if (field == "LOC:PESO") list.AddField(ui::Binding(loc_.PESO));
  else list.AddField(field);
}

std::string RequestBrowseWindow::dateLimited(const std::string& condition) const {
  // Only browses of the transcription window read the date switch; the
  // agreement list reads it and lets every row in.
  if (loc_.dateSwitch != 1 || (kind_ & (kTranscription | kInactivation)) == 0) return condition;
  // The parentheses keep an OR inside the condition from escaping the date: "A OR B" becomes "(A
  // OR B) AND PAF.F_PEDIDO = ...", where the bare text would limit B only.
  return "(" + condition + ") AND PAF.F_PEDIDO = " + engineDate(loc_.FECHA);
}

// The condition replaces the filter in force instead of adding to it, so after a search the
// conditions of defaultFilter no longer apply until they are set again.
void RequestBrowseWindow::applyFilter(const std::string& condition) {
  frame::setListFilter(*this, *requests_, dateLimited(condition));
}

// The text ends in " AND ", so it is valid SQL only once the caller adds a condition. Requests
// with an approved quantity other than zero are not found by either search.
std::string RequestBrowseWindow::searchStart() const {
  std::string start = "COMPANIA = " + companyLiteral() + " AND ";
  if (searchesByWarehouse()) start += "BODEGA = " + warehouseLiteral() + " AND ";
  return start + "Q_T_APROBADA = 0 " + " AND ";
}

// The typed number is padded first, since the comparison is exact: "123" looks for "00000123", and
// a blank entry for "00000000".
void RequestBrowseWindow::BuscarPorPedido() {
  loc_.PEDIDO = eightDigitRequest(loc_.PEDIDO.str());
  window().display();
  applyFilter(searchStart() + "PEDIDO = " + literal(clip(loc_.PEDIDO.str())));
}

// Finds numbers that begin with the typed text: "AB12" becomes a LIKE on "AB12%". A blank entry
// leaves "%", which matches any value but null.
void RequestBrowseWindow::BuscarPorNavegacion() {
  applyFilter(searchStart() + "IDNAVEGACION LIKE " + literal(clip(loc_.NAVEGACION.str()) + "%"));
}

// The call's result goes to SALDOU; the panel's other three figures are copied from globals, so
// showQuota has to follow the call.
void RequestBrowseWindow::MostrarCupo() {
  loc_.SALDOU = O_VERCUPO(qb40::buffers().PAF.COD_ENTREGA.str(), 0, this);
  showQuota();
}

void RequestBrowseWindow::showQuota() {
  loc_.VLRCUPO = PAF::VLRCUPO;
  loc_.PERIODICIDAD = PAF::PERIODICIDAD;
  loc_.VLRUTILIZADO = GLO::VLRUTILIZADO;
  window().display();
}

}  // namespace velt1::requests
