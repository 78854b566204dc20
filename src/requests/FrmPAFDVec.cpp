/*
 * Edits one item of a vehicle request and stores it together with the reduction of any pending
 * item it takes over. Opening snapshots the request and the item, because the pending-item list
 * reuses the same shared buffers. The article comes from typing, from the stock list or from a
 * pending item, and OK then checks the quantity and the vehicle's load. Storing runs as one
 * posting: the item, the request's pending mark, then the reduction of the origin. GLO:TONELAGE
 * takes the new load after that posting succeeds, so a refused save leaves the load as it was.
 */
#include "requests/FrmPAFDVec.h"

#include <algorithm>
#include <string>

#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "requests/SlcPAFD.h"
#include "requests/request_globals.h"
#include "requests/request_keys.h"
#include "requests/vehicle_item_routines.h"
#include "requests/vehicle_load.h"
#include "transactions/SlcARTSAI.h"

namespace velt1::requests {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Registro Items de Salidas";

// The check box stores "2" when ticked and "1" when not, and storeItem tests for that "2" to mark
// the request as pending. State "3", a taken-over item, has no place in the box, which is why
// lockUnit hides it for such items.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "Para la &Solicitud:"},
    {.kind = Kind::Entry, .use = "PAF:PEDIDO", .picture = "@s16", .flags = ui::kReadOnly},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "&Item:"},
    {.kind = Kind::Entry, .use = "PAFD:ITEM_P", .picture = "@s4", .tip = "Item de Pedido"},
    {.kind = Kind::Button, .name = "?Button6", .text = "..."},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60"},
    {.kind = Kind::Prompt, .name = "?ART:PESO_BRUTO:Prompt", .text = "Peso Promedio :"},
    {.kind = Kind::String, .use = "ART:PESO_BRUTO", .picture = "@n10.3"},
    {.kind = Kind::Prompt, .name = "?PAFD:ARTICULO:Prompt", .text = "&Articulo:"},
    {.kind = Kind::Entry, .use = "PAFD:ARTICULO", .picture = "@s16", .tip = "Código del Articulo"},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_SOLICITA:Prompt", .text = "&Cantidad Solicitada :"},
    {.kind = Kind::Entry, .use = "PAFD:Q_P_SOLICITA", .picture = "@n9.2", .tip = "Cantidad Solicitada en el Pedido"},
    {.kind = Kind::Prompt, .name = "?PAFD:UNDCIAL:Prompt", .text = "Unidad de Despacho :"},
    {.kind = Kind::Entry, .use = "PAFD:UNDCIAL", .picture = "@s4", .tip = "UNIDAD DE despacho"},
    {.kind = Kind::Button, .name = "?Button7", .text = "..."},
    {.kind = Kind::Check, .text = "Articulo Pendiente ?", .use = "PAFD:ESTADO", .choices = "2|1"},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// These numbers select a list by its position in the constructor's procedures, counted from 1, so
// kPending = 2 runs SlcPAFD. Reordering one without the other opens the wrong list.
enum Lookup : unsigned short { kArticles = 1, kPending = 2, kUnits = 3 };

constexpr std::string_view kOverload = "Esta Sobre Pasando la Capacidad de Carga Maxima";
constexpr std::string_view kNoLongerPending = "El articulo pendiente ya no tiene la cantidad tomada";
constexpr std::string_view kQuantityCaption = "Cantidad Solicitada";

std::string company() { return clip(GLO::CIAUSR.get().str()); }
std::string warehouse() { return clip(GLO::BODEGA.get().str()); }

// The vehicle request whose item the form edits, kept apart from the PAF
// buffer, which the pending-item list fills with other requests.
struct EditedRequest {
  std::string key, number, distributor, vehicle;
};

// The pending item taken over: where it is, and the quantity it had when
// it was chosen, the limit of the new item's.
struct TakeOver {
  bool active = false;
  std::string key, item, article;
  double limit = 0;
};

// Holds the state of one run of the form. The shared buffers carry what the user sees, while the
// members keep what must survive a list that overwrites those buffers.
class FrmPAFDVecWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  explicit FrmPAFDVecWindow(ui::Window& window) : ProcedureWindow("FrmPAFDVec", window, qb40::managers().PAFD) {
    SecureControls({"?PAFD:ITEM_P", "?Button6", "?PAFD:ARTICULO", "?PAFD:Q_P_SOLICITA", "?PAFD:UNDCIAL", "?Button7",
                    "?OK", "?Cancel", "?Help"});
    for (const char* column : {"ITEM_P", "ARTICULO", "Q_P_SOLICITA", "UNDCIAL", "ESTADO"}) {
      AddHistoryField(std::string("?PAFD:") + column, column);
    }
    procedures = {&transactions::SlcARTSAI, &SlcPAFD, &tova1::BRWUNC, nullptr};
  }

  // The record is cleared before the fields are set, so nothing of an item read earlier stays in
  // the new one. A new item starts in state "1" and belongs to the request in the PAF buffer.
  void PrimeFields() override {
    UpdateForm::PrimeFields();
    qb40::managers().PAFD.clearRecord();
    qb40::PAFDRecord& item = b_.PAFD;
    item.CNSPAF = b_.PAF.CNSPAF.str();
    item.ESTADO = "1";
    item.BODEGAENTREGA = warehouse();
  }

  Level TakeAccepted() override {
    // Viewing and deleting skip the checks, since neither changes a quantity. A failed check
    // returns before the base class sees the button, so the save does not start.
    if (fieldIs("?OK") && request != ui::Request::View && request != ui::Request::Delete) {
      if (okChecks() != Level::Benign) return Level::Notify;
      return ProcedureWindow::TakeAccepted();
    }
    if (fieldIs("?Button6")) choosePressed();
    if (fieldIs("?PAFD:ARTICULO")) return articleEntered();
    if (fieldIs("?Button7")) unitPressed();
    return ProcedureWindow::TakeAccepted();
  }

  // The item, the request's pending mark and the reduction of the item it
  // takes over are one posting: the reduction finds the pending quantity
  // still there, or nothing is stored.
  Level WriteRecord() override {
    if (request == ui::Request::Delete) {
      return frame::post(primary().table(), "delete", {"PAFD"}, [this] { return ProcedureWindow::WriteRecord(); });
    }
    // Both are reset at each attempt; otherwise a second OK that fails for another reason would
    // repeat the message of the first.
    taken_ = false;
    failure_.clear();
    const Level level = frame::post(primary().table(), frame::operationOf(request), {"PAFD", "PAF"},
                                    [this] { return storeItem(); });
    if (level != Level::Benign) {
      if (taken_) ui::message(kNoLongerPending, kQuantityCaption, ui::Icon::Exclamation);
      if (!failure_.empty()) showRoutineFailure(failure_);
      return level;
    }
    // Reached after a successful store, so the next item of the request is checked against a load
    // that includes this one.
    GLO::TONELAGE = newLoad_;
    return Level::Benign;
  }

  // A number another form stored meanwhile: the next free one.
  Level BeforeInsert() override {
    const auto numbers = requestItemNumbers(edited_.key);
    if (!numbers) return Level::Notify;
    // Numbers are compared trimmed on both sides, so padding cannot hide a duplicate. If the form
    // holds 3 and another form has stored 3, the item moves to the number nextVehicleItem gives.
    const std::string mine = trim(b_.PAFD.ITEM_P.str());
    if (std::none_of(numbers->begin(), numbers->end(), [&mine](const std::string& n) { return trim(n) == mine; })) {
      return Level::Benign;
    }
    const auto next = nextVehicleItem(*numbers);
    if (!next) return Level::Notify;
    b_.PAFD.ITEM_P = *next;
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.PAFD, &access.PAF, &access.ART, &access.WAD, &access.UNC, &access.WDUM}) {
      OpenTable(*table);
    }
  }

  // A new item's number; a failed read, or a request that is full, leaves
  // the form unopened.
  Level BeforeOpen() override {
    const qb40::PAFRecord& header = b_.PAF;
    // Taken before any list can run. From here on the form uses edited_ for the request's key and
    // vehicle, not the PAF buffer.
    edited_ = {header.CNSPAF.str(), header.PEDIDO.str(), header.IDCONTRATANTE.str(), header.IDNAVEGACION.str()};
    headerAsRead_ = header;
    itemAsRead_ = b_.PAFD;
    if (request != ui::Request::Insert) return Level::Benign;
    const auto numbers = requestItemNumbers(edited_.key);
    if (!numbers) return Level::Fatal;
    const auto next = nextVehicleItem(*numbers);
    if (!next) {
      refuseTooManyItems();
      return Level::Fatal;
    }
    b_.PAFD.ITEM_P = *next;
    // Kept apart from the buffer because adopt replaces the whole item with the pending one,
    // number included, and must put this number back.
    newNumber_ = *next;
    return Level::Benign;
  }

  Level AfterOpen() override {
    // GLO:CNSPAF and GLO:CNSPAFVEHICULO start with the same key. adopt later points the first at
    // the request of the pending item, while the second stays on the edited request.
    GLO::CNSPAF = edited_.key;
    GLO::IDCONTRATANTE = edited_.distributor;
    GLO::PEDIDOVEHICULO = edited_.number;
    GLO::CANTPENDIENTE = 0;
    GLO::CNSPAFVEHICULO = edited_.key;
    window().setStatus(statusText());
    clearOrigin();
    // The unit starts locked and is opened for a change of an item that is not in state "3". For a
    // new item it opens when an article is chosen from the stock list.
    lockUnit(true);
    if (request == ui::Request::Change && b_.PAFD.ESTADO.str() != "3") lockUnit(false);
    readArticle();
    // Starts as the current load, so newLoad_ holds a valid value before okChecks has computed
    // one.
    newLoad_ = GLO::TONELAGE.str();
    window().display();
    return Level::Benign;
  }

 private:
  std::string_view statusText() const {
    switch (request) {
      case ui::Request::Insert: return "Adicionando Item de Salida";
      case ui::Request::Change: return "Cambiando Item de Salida";
      case ui::Request::View: return "View Record";
      default: return "";
    }
  }

  void clearOrigin() {
    b_.PAFD.CNSPAFO = "";
    b_.PAFD.ITEM_PO = "";
    b_.PAFD.ARTICULOO = "";
  }

  // A taken-over item keeps the pending item's unit and state.
  void lockUnit(bool locked) {
    window().setDisabled("?PAFD:UNDCIAL", locked);
    window().setDisabled("?Button7", locked);
    window().setHidden("?PAFD:ESTADO", locked);
  }

  // An unknown article clears the buffer, so the description and weight of the previous article do
  // not stay on the window or enter the load.
  void readArticle() {
    b_.ART.COMPANIA = company();
    b_.ART.BODEGA = warehouse();
    b_.ART.ARTICULO = b_.PAFD.ARTICULO.str();
    if (qb40::managers().ART.tryFetch("ARTLLAVE") != Level::Benign) qb40::managers().ART.clearRecord();
  }

  // Yes, the default, takes over a pending item, and No opens the stock list. Either list can
  // leave another article in the ART buffer, so the article is read again before the window is
  // redrawn.
  void choosePressed() {
    const unsigned answer = ui::message("Articulo Pendiente ?", "Seleccionar Articulo", ui::Icon::Question,
                                        ui::kButtonYes | ui::kButtonNo, ui::kButtonYes);
    if (answer == ui::kButtonYes) takePending();
    else chooseArticle();
    readArticle();
    GLO::CANTPENDIENTE = takeOver_.limit;
    window().display();
  }

  // The list leaves the rows it browsed in the PAF and PAFD buffers (and
  // as the rows their managers write): the edited request and item are put
  // back, and a chosen pending item is copied into the item.
  void takePending() {
    // Order matters here: the typed item is saved before the list runs and the chosen row is
    // copied before the buffers are restored. For a change, the item as read goes back first so
    // the manager remembers that row, and the typed values follow. With 3 stored and 5 typed, the
    // manager remembers 3 and the window shows 5. A cancelled list leaves the typed item as it
    // was.
    const qb40::PAFDRecord edited = b_.PAFD;
    const bool chosen = Run(kPending, ui::Request::Select) == ui::Response::Completed;
    const qb40::PAFDRecord pending = b_.PAFD;
    b_.PAF = headerAsRead_;
    qb40::managers().PAF.rememberRecord();
    if (request == ui::Request::Change) {
      b_.PAFD = itemAsRead_;
      qb40::managers().PAFD.rememberRecord();
    }
    b_.PAFD = edited;
    if (chosen) adopt(pending);
  }

  // The copy of the pending item as a new item of this request: its own
  // key and number, nothing delivered yet.
  void adopt(const qb40::PAFDRecord& pending) {
    qb40::PAFDRecord item = pending;
    item.CNSPAF = edited_.key;
    // A change keeps the number the item was stored under, and a new item keeps the one drawn at
    // opening; the pending item's number belongs to another request.
    item.ITEM_P = request == ui::Request::Insert ? newNumber_ : itemAsRead_.ITEM_P.str();
    item.Q_P_APROB_T = 0;
    item.Q_P_APROB_P = 0;
    item.Q_P_APROB_D = 0;
    item.PER_TRA = "";
    item.F_TRANS = 0;
    item.NROINVENT = "";
    item.ESTADO = "3";
    b_.PAFD = item;
    clearOrigin();
    // The limit is the pending quantity at this moment. It can shrink before OK is pressed, so
    // reduceOrigin tests the stored quantity again.
    takeOver_ = {true, pending.CNSPAF.str(), pending.ITEM_P.str(), pending.ARTICULO.str(), pending.Q_P_SOLICITA};
    GLO::CNSPAF = takeOver_.key;
    lockUnit(true);
  }

  // The current article is put in the buffer before the list opens. Cancelling returns early, so
  // the item and any take-over in progress stay intact. A choice resets the quantity to zero, as
  // the old one was meant for another article.
  void chooseArticle() {
    b_.ART.COMPANIA = company();
    b_.ART.BODEGA = warehouse();
    b_.ART.ARTICULO = b_.PAFD.ARTICULO.str();
    if (Run(kArticles, ui::Request::Select) != ui::Response::Completed) return;
    b_.PAFD.ARTICULO = b_.ART.ARTICULO.str();
    b_.PAFD.Q_P_SOLICITA = 0;
    endTakeOver();
  }

  void endTakeOver() {
    takeOver_.active = false;
    b_.PAFD.ESTADO = "1";
    clearOrigin();
    lockUnit(false);
  }

  // Describes the article code for frame::enterCode: its control, its list, and three steps that
  // fill the key, look it up and copy the found code back into the item.
  frame::CodedEntry article() {
    return {"?PAFD:ARTICULO", kArticles,
            [this] {
              b_.ART.COMPANIA = company();
              b_.ART.BODEGA = warehouse();
              b_.ART.ARTICULO = b_.PAFD.ARTICULO.str();
            },
            [] { return qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign; },
            [this] { b_.PAFD.ARTICULO = b_.ART.ARTICULO.str(); }};
  }

  // A typed code other than the taken-over article ends the take-over.
  Level articleEntered() {
    // A blank code is let through without a lookup. Retyping the code of the taken-over article
    // keeps the take-over, because both sides are compared clipped.
    if (clip(b_.PAFD.ARTICULO.str()).empty()) return Level::Benign;
    if (frame::enterCode(*this, article()) != Level::Benign) return Level::Notify;
    if (takeOver_.active && clip(b_.PAFD.ARTICULO.str()) != clip(takeOver_.article)) endTakeOver();
    readArticle();
    window().display();
    return Level::Benign;
  }

  // The list is keyed by the article's own unit, so the ART buffer must already hold the item's
  // article; readArticle sees to that after each choice. Cancelling keeps the unit.
  void unitPressed() {
    b_.UNC.COMPANIA = company();
    b_.UNC.BODEGA = warehouse();
    b_.UNC.UND = b_.ART.UND.str();
    b_.UNC.UNDCIAL = b_.PAFD.UNDCIAL.str();
    if (Run(kUnits, ui::Request::Select) == ui::Response::Completed) b_.PAFD.UNDCIAL = b_.UNC.UNDCIAL.str();
    window().display();
  }

  // The checks of OK, in order; a refusal shows its message and leaves the
  // load as it was. The new load is kept until the item is stored.
  Level okChecks() {
    const double quantity = b_.PAFD.Q_P_SOLICITA;
    if (takeOver_.active && loadAbove(quantity, takeOver_.limit)) {
      ui::message("Cantidad (" + numberText(quantity) + ") Mayor a Cantidad del Articulo Pendiente (" +
                      numberText(takeOver_.limit) + ") ",
                  kQuantityCaption, ui::Icon::Question);
      window().select("?OK");
      return Level::Notify;
    }
    const double maximum = readVehicle(edited_.vehicle);
    readArticle();
    const double weight = b_.ART.PESO_BRUTO;
    const double load = loadValue(GLO::TONELAGE.str());
    const bool changing = request == ui::Request::Change;
    const bool weighed = !changing || quantityChanged(GLO::CANTANTERIOR, quantity);
    // A change takes the old quantity out of the load before adding the new one. With a load of
    // 5000, a weight of 50 and a quantity going from 10 to 12, the result is 5000 - 500 + 600 =
    // 5100. A new item of 12 would give 5600.
    const double next = changing ? load - GLO::CANTANTERIOR * weight + quantity * weight : load + quantity * weight;
    // A change that keeps the quantity is not weighed, so other fields of an item can still be
    // corrected on a request that already exceeds the maximum.
    if (weighed && loadAbove(next, maximum)) {
      ui::message(kOverload, "Revise", ui::Icon::Exclamation);
      window().select("?OK");
      return Level::Notify;
    }
    newLoad_ = weighed ? loadText(next) : GLO::TONELAGE.str();
    window().display();
    return Level::Benign;
  }

  // Runs inside the posting. Each failed step returns Notify, so the item is not kept without its
  // pending mark or without the reduction of its origin.
  Level storeItem() {
    qb40::PAFDRecord& item = b_.PAFD;
    item.CNSPAF = edited_.key;
    if (takeOver_.active) {
      item.ESTADO = "3";
      item.CNSPAFO = takeOver_.key;
      item.ARTICULOO = takeOver_.article;
      item.ITEM_PO = takeOver_.item;
    } else {
      clearOrigin();
    }
    if (ProcedureWindow::WriteRecord() != Level::Benign) return Level::Notify;
    if (item.ESTADO.str() == "2" && !markPendingRequest(edited_.key, failure_)) return Level::Notify;
    // A zero quantity draws nothing from the pending item, so no update is sent and the item is
    // stored with its origin noted.
    if (takeOver_.active && loadAbove(item.Q_P_SOLICITA, 0) && !reduceOrigin(item.Q_P_SOLICITA)) {
      return Level::Notify;
    }
    return Level::Benign;
  }

  // One statement, so two takers cannot both draw on the same quantity: it
  // finds the pending item still pending with at least `quantity` (at two
  // decimals), or changes nothing.
  bool reduceOrigin(double quantity) {
    const std::string q = numberText(quantity);
    // The half-cent margins absorb rounding at two decimals. With 10 pending, taking 4 leaves 6 in
    // state "2", and taking 10 leaves 0 in state "4". Taking 10.01 gives -0.01, which fails the >
    // -0.005 condition, so no row changes.
    const std::string left = "Q_P_SOLICITA - " + q + " < 0.005";
    const std::string statement =
        "UPDATE PAFD SET Q_P_SOLICITA = CASE WHEN " + left + " THEN 0 ELSE Q_P_SOLICITA - " + q +
        " END, ESTADO = CASE WHEN " + left + " THEN " + drom::FNSQLFMT("4") + " ELSE " + drom::FNSQLFMT("2") +
        " END WHERE PAFD.CNSPAF = " + drom::FNSQLFMT(clip(takeOver_.key)) + " AND PAFD.ITEM_P = " +
        drom::FNSQLFMT(takeOver_.item) + " AND PAFD.ARTICULO = " + drom::FNSQLFMT(clip(takeOver_.article)) +
        " AND PAFD.ESTADO = " + drom::FNSQLFMT("2") + " AND Q_P_SOLICITA - " + q + " > -0.005 RETURNING CNSPAF";
    db::TableManager& dummy = qb40::managers().WDUM;
    if (dummy.sql(statement) != Level::Benign) {
      failure_ = "ERROR UPDATE Q_SOLICITA PAFD " + dummy.errorText() + " " + dummy.errorCode();
      return false;
    }
    // Every row is read, so no statement stays open at the commit.
    bool reduced = false;
    while (dummy.next() == Level::Benign) reduced = true;
    // The update ran but returned no row: the pending item has changed since it was chosen.
    // WriteRecord turns this flag into its own message, apart from the database errors in
    // failure_.
    taken_ = !reduced;
    return reduced;
  }

  qb40::Buffers& b_ = qb40::buffers();
  EditedRequest edited_;
  // The two rows as they stood at opening, from which takePending restores the buffers and the
  // rows their managers remember.
  qb40::PAFRecord headerAsRead_;
  qb40::PAFDRecord itemAsRead_;
  std::string newNumber_;
  TakeOver takeOver_;
  std::string newLoad_;
  bool taken_ = false;
  std::string failure_;
};

// The window binds the three records its controls display. It is declared before the form, which
// refers to it, and so outlives it.
void runFrmPAFDVec() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    ui::Window window(kWindow, ui::Bindings().record(access.PAFD).record(access.PAF).record(access.ART));
    FrmPAFDVecWindow form(window);
    form.Run();
  });
}

// Registers the same function that FrmPAFDVec calls, so callers by exported name and by C++ call
// get the same form.
const frame::Export kFrmPAFDVec{frame::ProcedureName("FrmPAFDVec"), &runFrmPAFDVec, kTitle, "Solicitudes de Salida",
                                "PAFD"};

}  // namespace

void FrmPAFDVec() { runFrmPAFDVec(); }

}  // namespace velt1::requests
