/*
 * Runs a browse window with two linked lists, the requests from PAF and the items of the
 * highlighted one from PAFD, and leads to the confirmation of returns. The request filters are SQL
 * conditions built from the company, the warehouse, the period and the search fields, and they
 * reach the list through setFilter. Screen values live in one Locals object shared by the window
 * and both lists, while records pass through the shared qb40 buffers. The window manager must
 * exist before the lists, and attach must join them before Run. Button states are worked out again
 * after an accepted control, and processReturns tests the count lock before it reads or writes an
 * item.
 */
#include "dispatch/BrwPAFDEV.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/FrmPAFDDEV.h"
#include "dispatch/WinConfPALDEV.h"
#include "dispatch/dispatch_browse.h"
#include "dispatch/dispatch_globals.h"
#include "dispatch/return_lock.h"
#include "dispatch/vehicle_stock.h"
#include "frame/exports.h"
#include "frame/library.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/query_list.h"
#include "platform/ui/query_visual.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

// The balance column has no table field behind it: it shows the SALDO local that RequestList fills
// for each row.
constexpr ui::ListColumnDef kRequestColumns[] = {
    {.header = "Bodega", .picture = "@s2"},
    {.header = "Nro de Navegacion", .picture = "@s20"},
    {.header = "Solicitud No.", .picture = "@s16"},
    {.header = "Entregar A", .picture = "@s30"},
    {.header = "Fecha", .picture = "@d6."},
    {.header = "Solicitada", .picture = "@n11.2", .group = "Cantidades"},
    {.header = "Saldo", .picture = "@n-15.2", .group = "Cantidades"},
    {.header = "Nombre del Solicitante", .picture = "@s30"},
    {.header = "Cantidad Total Aprobada", .picture = "@n11.2"},
    {.header = "Tramite", .picture = "@s1"},
};

// The columns stand in the order in which SetupBrowses adds the item fields. CNSPAF and the
// article description are added after these eight and so have no column.
constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Bodega de Entrega", .picture = "@s2"},
    {.header = "Item", .picture = "@n04"},
    {.header = "Artículo", .picture = "@s16"},
    {.header = "Aprobada", .picture = "@n-9.2", .group = "Cantidades"},
    {.header = "Cantidad Solicitada en el Pedido", .picture = "@n-9.2", .group = "Cantidades"},
    {.header = "Cantidad a Devolver", .picture = "@n-9.2", .group = "Cantidades"},
    {.header = "Precio Unitario", .picture = "@n-13.2"},
    {.header = "UNIDAD DE despacho", .picture = "@s4"},
};
// Fields of an item row: its article and its quantity to return.
constexpr std::size_t kItemArticle = 2;
// Positions count from zero in the AddField order of SetupBrowses: BODEGAENTREGA is 0, ARTICULO is
// 2 and Q_P_APROB_D is 5. A field inserted before them there must move these numbers too, or
// buttonStates tests the wrong value.
constexpr std::size_t kItemToReturn = 5;

constexpr std::string_view kSearch = "?CURRENTTAB";
// checkLock shows and hides these together. A new control that starts or changes a return belongs
// here, or it stays usable during a count.
constexpr std::string_view kReturnControls[] = {"?Button9", "?Change:3", "?Button6"};

// Each use name must have a match among the bindings made in runBrwPAFDEV: the LOC names are
// locals there, and the PAF and TRA names come from the bound records.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?LOC:ANO_CAI:Prompt", .text = "Periodo :"},
    {.kind = Kind::Entry, .name = "?LOC:ANO_CAI", .use = "LOC:ANO_CAI", .picture = "@s4"},
    {.kind = Kind::Entry, .name = "?LOC:MES_CAI", .use = "LOC:MES_CAI", .picture = "@s2"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "..."},
    {.kind = Kind::Prompt, .name = "?Glo:Trans_f:Prompt", .text = "Transaccion :"},
    {.kind = Kind::Entry, .name = "?Glo:Trans_f", .use = "LOC:TRANS_F", .picture = "@s2"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "..."},
    {.kind = Kind::String, .use = "TRA:DESCRIPCION", .picture = "@s40"},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2"},
    {.kind = Kind::List, .name = "?LIST", .columns = kRequestColumns, .rows = 6},
    {.kind = Kind::Sheet, .name = "?CURRENTTAB"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por &Solicitud", .parent = kSearch},
    {.kind = Kind::Prompt, .name = "?LOC:PEDIDO:Prompt", .text = "Pedido :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .name = "?LOC:PEDIDO", .use = "LOC:PEDIDO", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por &Fecha", .parent = kSearch},
    {.kind = Kind::Prompt, .name = "?LOC:F_PEDIDO:Prompt", .text = "Fecha :", .parent = "?Tab:2"},
    {.kind = Kind::Entry, .name = "?LOC:F_PEDIDO", .use = "LOC:F_PEDIDO", .picture = "@d6.", .parent = "?Tab:2"},
    {.kind = Kind::Tab, .name = "?Tab:3", .text = "&Por Nro Navegacion", .parent = kSearch},
    {.kind = Kind::Prompt, .name = "?loc:navegacion:Prompt", .text = "Nro de Navegación :", .parent = "?Tab:3"},
    {.kind = Kind::Entry, .name = "?loc:navegacion", .use = "LOC:NAVEGACION", .picture = "@s20", .parent = "?Tab:3"},
    {.kind = Kind::String, .use = "PAF:IDCONTRATANTE", .picture = "@s20"},
    {.kind = Kind::Sheet, .name = "?SHEET2"},
    {.kind = Kind::Tab, .name = "?Tab:4", .text = "Por Item", .parent = "?SHEET2"},
    {.kind = Kind::List, .name = "?BROWSE:1", .parent = "?Tab:4", .columns = kItemColumns, .rows = 6},
    {.kind = Kind::String, .name = "?ART:DESCRIPCION", .use = "LOC:ARTDESC", .picture = "@s60", .parent = "?Tab:4"},
    {.kind = Kind::Button, .name = "?Query", .text = "&Query"},
    {.kind = Kind::Button, .name = "?Button9", .text = "Devolucion Global"},
    {.kind = Kind::Button, .name = "?Change:3", .text = "&Cantidad a Devolver"},
    {.kind = Kind::Button, .name = "?Button6", .text = "Confirma la D&evolución"},
    {.kind = Kind::Button, .name = "?Button8", .text = "&Refrescar"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Despacho de Devoluciones", .controls = kControls};

// The numbers are positions, counted from one, in the procedures list set by the window's
// constructor. The enum and that list must change together, or Run opens another procedure.
enum Procedure : unsigned short { kPeriods = 1, kTransactions = 2, kQuantityForm = 3 };
enum class Search { Navigation, Request, Date };

// Values of one run of the browse. The bindings and both lists refer to this object, so it must
// outlive the window.
struct Locals {
  Text<4> ANO_CAI;
  Text<2> MES_CAI;
  Text<20> PEDIDO;
  Date F_PEDIDO = 0;
  Text<20> NAVEGACION;
  double SALDO = 0;
  Text<2> transF;
  Text<2> bodega;
  Text<60> ARTDESC;
};

// Turns a value into SQL text for a condition, with the padding of fixed-length fields removed
// first. Values taken from the screen go through here before they join a statement.
std::string literal(std::string_view value) { return drom::FNSQLFMT(clip(value)); }
std::string company() { return literal(GLO::CIAUSR.get().str()); }
std::string warehouse() { return literal(GLO::BODEGA.get().str()); }

class RequestList : public ui::BrowseClass {
 public:
  RequestList(ui::WindowManager& manager, Locals& loc) : BrowseClass(manager, "?LIST", qb40::managers().PAF), loc_(loc) {}
  // The balance must be worked out before the base class fills the row, since the row takes it
  // from the bound local. With 10 requested and 4 approved the row shows 6.
  void SetQueueRecord(ui::BrowseRow& row) override {
    const qb40::PAFRecord& request = qb40::buffers().PAF;
    loc_.SALDO = request.Q_T_PEDIDA - request.Q_T_APROBADA;
    BrowseClass::SetQueueRecord(row);
  }

 private:
  Locals& loc_;
};

// The highlighted request's items, each with its article's description read
// in its delivering warehouse.
class ItemList : public ui::BrowseClass {
 public:
  ItemList(ui::WindowManager& manager, Locals& loc)
      : BrowseClass(manager, "?BROWSE:1", qb40::managers().PAFD), loc_(loc) {}
  // An item without a request number is left out, so an empty or unmatched link never shows as a
  // row.
  ui::RecordStatus ValidateRecord() override {
    if (clip(qb40::buffers().PAFD.CNSPAF.str()).empty()) return ui::RecordStatus::Filtered;
    return BrowseClass::ValidateRecord();
  }
  void SetQueueRecord(ui::BrowseRow& row) override {
    qb40::Buffers& b = qb40::buffers();
    // Reading the article works on the shared buffers, so the item is copied first and put back
    // afterwards. Without this the row could be built from whatever that read left in PAFD.
    const qb40::PAFDRecord item = b.PAFD;
    readArticle(deliveringWarehouse(b.PAF, item), item.ARTICULO.str());
    b.PAFD = item;
    // The description is kept in a local that is added as a list field, so it belongs to the row
    // and not to the article read last.
    loc_.ARTDESC = b.ART.DESCRIPCION.str();
    BrowseClass::SetQueueRecord(row);
  }

 private:
  Locals& loc_;
};

// Handles the events of the window and holds the steps of a return. It only points to the lists,
// which runBrwPAFDEV owns.
class BrwPAFDEVWindow : public SteppedButtonsWindow {
 public:
  // The order of the procedures list is what gives the Procedure numbers their meaning: period
  // list, transaction list, quantity form.
  BrwPAFDEVWindow(ui::Window& window, Locals& loc) : SteppedButtonsWindow("BrwPAFDEV", window), loc_(loc) {
    SecureControls({"?CallLookup:2", "?LOC:ANO_CAI", "?LOC:MES_CAI", "?Glo:Trans_f", "?CallLookup", "?Close",
                    "?Help", "?Query", "?Button9", "?LOC:PEDIDO", "?loc:navegacion", "?Change:3", "?Button6",
                    "?Button8"});
    procedures = {&tova1::SLCCAIA, &tova1::SLCTRA, &FrmPAFDDEV};
  }

  // The lists need the manager in their own constructors, so they can only be handed over
  // afterwards. The change button is tied to the item list and opens the quantity form.
  void attach(RequestList& requests, ItemList& items) {
    requests_ = &requests;
    items_ = &items;
    AddBrowse(requests);
    AddBrowse(items, {.change = "?Change:3", .procedure = kQuantityForm});
  }

  Level TakeAccepted() override {
    // The confirmation is dealt with before the base class sees the control, and the method
    // returns at once. The other controls go through the base class first.
    if (fieldIs("?Button6")) {
      ReturnMode = 1;
      processReturns(false);
      buttonStates();
      return Level::Benign;
    }
    const Level level = ProcedureWindow::TakeAccepted();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    else if (fieldIs("?CallLookup:2")) periodLookup();
    else if (fieldIs("?LOC:ANO_CAI")) yearAccepted();
    else if (fieldIs("?Glo:Trans_f")) transactionAccepted();
    else if (fieldIs("?CallLookup")) transactionLookup();
    else if (fieldIs("?Button8")) refresh();
    else if (fieldIs("?loc:navegacion")) search(Search::Navigation);
    else if (fieldIs("?LOC:PEDIDO")) search(Search::Request);
    else if (fieldIs("?LOC:F_PEDIDO")) search(Search::Date);
    else if (fieldIs("?Button9")) processReturns(true);
    // A lookup, search or refresh may have moved the highlight to another item, so the buttons are
    // tested again before the event ends.
    buttonStates();
    return level;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    // These four are opened together with their related tables; the tables in the loop below are
    // opened one by one.
    for (const char* prefix : {"ART", "GCSS", "PAF", "UNC"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.VSS, &access.WDUM, &access.PAFD, &access.MVM, &access.MVI, &access.TRA,
                                    &access.MTRA, &access.SAIL, &access.ARTL, &access.PRO, &access.BDG, &access.CAI,
                                    &access.SAI, &access.TRR, &access.TRC, &access.UNI, &access.MVF}) {
      OpenTable(*table);
    }
  }

  // Finds the return transaction in the warehouse's parameters and copies it to the screen. If it
  // cannot be read, the user gets a message and the lookup button, which is otherwise hidden.
  Level AfterOpen() override {
    ui::Window& w = window();
    qb40::Buffers& b = qb40::buffers();
    GLO::TRANS_F = "";
    w.hide("?CallLookup");
    w.enable("?Button6");
    b.VSS = qb40::VSSRecord{};
    b.VSS.BODEGA = GLO::BODEGA.get().str();
    // A failed fetch must not leave half a record behind. The blank one gives an empty transaction
    // code and an empty OTRASBODEGAS, which search reads as own warehouse only.
    if (qb40::managers().VSS.tryFetch("VSSLLAVE") != Level::Benign) b.VSS = qb40::VSSRecord{};
    // A copy is kept because the VSS buffer is shared and may hold another record by the time
    // search needs the parameters.
    parameters_ = b.VSS;
    GLO::TRANS_F = b.VSS.TRANSDEVOLUCION.str();
    if (!readTransaction(GLO::TRANS_F.str())) {
      w.disable("?Button6");
      ui::message("Defina Transacciones de Solicitudes de Devolución", " Verifique en Parametros ");
      w.unhide("?CallLookup");
    }
    parameterTrans_ = clip(GLO::TRANS_F.str());
    loc_.transF = GLO::TRANS_F.str();
    loc_.bodega = GLO::BODEGA.get().str();
    return Level::Benign;
  }

  // The request list is completed first because the item list is tied to it. The first filter
  // comes last, when the fields of both lists are in place.
  void SetupBrowses() override {
    requests_->AddSortOrder("PAFLLAVE");
    addRequestFields(*requests_, loc_.SALDO);
    query_.Init(visual_, frame::GlobalINIMgr(), "Velt1:BrwPAFDEV", frame::GlobalErrors());
    query_.QkSupport("QkQBE.ico", "QkLoad.ico");
    // The query by example is filled from the list's fields, so this has to follow
    // addRequestFields.
    requests_->UpdateQuery(query_, true);
    requests_->QueryControl = window().number("?Query");
    requests_->Query = &query_;

    itemsOfRequest(*items_, *requests_);
    for (const char* column : {"BODEGAENTREGA", "ITEM_P", "ARTICULO", "Q_P_APROB_T", "Q_P_SOLICITA", "Q_P_APROB_D",
                               "PRECIO", "UNDCIAL", "CNSPAF"}) {
      items_->AddField(column);
    }
    // Added last on purpose: it has no column of its own, and any earlier place would shift the
    // positions that buttonStates reads.
    items_->AddField(ui::Binding(loc_.ARTDESC));
    // This must be read before checkLock has run for the first time. Later a hidden button could
    // also mean a count lock, and the two could no longer be told apart.
    hiddenChange_ = window().isHidden(window().number("?Change:3"));
    // Year and month are still blank at this point, so the window opens with an empty request list
    // until a period is given.
    refresh();
    ReturnMode = 1;
    buttonStates();
  }

  // The code is shared beyond this window, so it is cleared for whatever runs next.
  void BeforeKill() override { GLO::TRANS_F = ""; }

 private:
  void setFilter(const std::string& filter) { frame::setListFilter(*this, *requests_, filter); }

  // Starts with AND, so it can only follow another condition. For year 2024 and month 3 it asks
  // for ANO 2024 and MES 03, the two-digit form in which months are compared.
  std::string period() const {
    return " AND ANO = " + literal(loc_.ANO_CAI.str()) + " AND MES = " + literal(twoDigitMonth(loc_.MES_CAI.str()));
  }

  // The default list: the warehouse's delivered requests of the period;
  // without a period a filter no request meets.
  void refresh() {
    // One missing part is enough: a year without a month, or a month without a year, also gives
    // the empty list.
    if (clip(loc_.ANO_CAI.str()).empty() || clip(loc_.MES_CAI.str()).empty()) {
      setFilter("COMPANIA = " + literal(" ") + " AND BODEGA = " + literal(" ") + " AND TRAMITE <> " + literal("T"));
      return;
    }
    // Only requests with an approved quantity above zero have something to give back, and those
    // with TRAMITE T are left out.
    setFilter("COMPANIA = " + company() + " AND BODEGA = " + warehouse() + " AND Q_T_APROBADA > 0 " + period() +
              " AND TRAMITE <> " + literal("T"));
  }

  // A search, over every warehouse of the company when the parameters say so.
  void search(Search by) {
    // Request numbers are compared as eight digits with leading zeros, so 123 becomes 00000123. A
    // blank or non-numeric entry counts as zero and becomes 00000000. The padding is done for
    // every kind of search, and the field shows the result.
    loc_.PEDIDO = fmt::format("{:08}", std::atol(trim(loc_.PEDIDO.str()).c_str()));
    window().display();
    // A blank, zero or non-numeric parameter keeps the search inside the browse's own warehouse.
    const bool everyWarehouse = std::atoi(trim(parameters_.OTRASBODEGAS.str()).c_str()) != 0;
    std::string filter = "COMPANIA = " + company() + " AND ";
    if (!everyWarehouse) filter += "BODEGA = " + warehouse() + " AND ";
    // The period is part of every search, so a request of another month is not found even when its
    // number is right.
    filter += "Q_T_APROBADA > 0  AND TRAMITE <> " + literal("T") + period();
    switch (by) {
      case Search::Navigation:
        // The padding is removed before the percent sign is added, otherwise the blanks would have
        // to match too. AB finds every number that begins with AB, and a blank entry sets no
        // prefix at all.
        filter += " AND  IDNAVEGACION LIKE " + literal(clip(loc_.NAVEGACION.str()) + "%");
        break;
      case Search::Request:
        filter += " AND  PEDIDO = " + literal(loc_.PEDIDO.str());
        break;
      case Search::Date:
        // The date is compared as text in year, month, day order: 5 March 2024 becomes 20240305.
        filter += " AND  F_PEDIDO = " +
                  literal(fmt::format("{:04}{:02}{:02}", yearOf(loc_.F_PEDIDO), monthOf(loc_.F_PEDIDO),
                                      dayOf(loc_.F_PEDIDO)));
        break;
    }
    setFilter(filter);
  }

  // The period list is opened with the company, the warehouse and the current year already in the
  // CAI buffer, and the choice comes back through the same buffer.
  void periodLookup() {
    qb40::Buffers& b = qb40::buffers();
    b.CAI.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.CAI.BODEGA = clip(GLO::BODEGA.get().str());
    b.CAI.ANO = loc_.ANO_CAI.str();
    if (Run(kPeriods, ui::Request::Select) == ui::Response::Completed) loc_.ANO_CAI = b.CAI.ANO.str();
    Reset(true);
    loc_.MES_CAI = twoDigitMonth(b.CAI.MES.str());
    window().display();
    refresh();
    // The new period may have a count loaded, so the return controls are tested again once the
    // list has changed.
    checkLock();
  }

  // A typed year is looked up in CAI together with the company, the warehouse and the month. A
  // period that does not exist opens the period list instead.
  void yearAccepted() {
    qb40::Buffers& b = qb40::buffers();
    b.CAI.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.CAI.BODEGA = clip(GLO::BODEGA.get().str());
    if (!clip(loc_.ANO_CAI.str()).empty()) {
      b.CAI.ANO = loc_.ANO_CAI.str();
      b.CAI.MES = twoDigitMonth(loc_.MES_CAI.str());
      if (qb40::managers().CAI.tryFetch("CAILLAVE") != Level::Benign) {
        if (Run(kPeriods, ui::Request::Select) != ui::Response::Completed) {
          // Leaving the list without a choice puts the user back on the year, and the lock is not
          // tested.
          window().select("?LOC:ANO_CAI");
          return;
        }
        loc_.ANO_CAI = b.CAI.ANO.str();
      }
    }
    Reset(false);
    loc_.MES_CAI = twoDigitMonth(b.CAI.MES.str());
    checkLock();
    window().display();
  }

  // A blank code is accepted as it is. A code not found for the company opens the transaction
  // list, and cancelling that returns the user to the field.
  void transactionAccepted() {
    qb40::Buffers& b = qb40::buffers();
    GLO::TRANS_F = loc_.transF.str();
    if (clip(GLO::TRANS_F.str()).empty()) return;
    b.TRA.COMPANIA = GLO::CIAUSR.get().str();
    b.TRA.TRANS = GLO::TRANS_F.str();
    if (qb40::managers().TRA.tryFetch("TRALLAVE") != Level::Benign) {
      if (Run(kTransactions, ui::Request::Select) != ui::Response::Completed) {
        window().select("?Glo:Trans_f");
        return;
      }
      GLO::TRANS_F = b.TRA.TRANS.str();
    }
    // The entry shows the local, not the shared code, so the two are brought together after a
    // choice from the list.
    loc_.transF = GLO::TRANS_F.str();
    Reset(false);
  }

  void transactionLookup() {
    qb40::Buffers& b = qb40::buffers();
    b.TRA.TRANS = GLO::TRANS_F.str();
    if (Run(kTransactions, ui::Request::Select) == ui::Response::Completed) GLO::TRANS_F = b.TRA.TRANS.str();
    loc_.transF = GLO::TRANS_F.str();
    Reset(true);
    // Returns need a transaction of type 01. Any other type brings the message and puts the user
    // back on the lookup button.
    if (clip(b.TRA.TIPO.str()) != "01") {
      ui::message("Transaccion debe ser tipo Devolucion", "Verifique");
      window().select("?CallLookup");
      return;
    }
    window().enable("?Button6");
    window().display();
  }

  // The count lock of the browse's period: the return controls hidden while
  // count rows are loaded or cannot be read. The month is written with two
  // digits first.
  bool checkLock() {
    ui::Window& w = window();
    // The controls are shown before the lock is read, so that a lock found for an earlier period
    // does not keep them hidden in a free one. The change button stays hidden if the rights hid
    // it.
    for (std::string_view control : kReturnControls) {
      if (!hiddenByRights(control)) w.unhide(control);
    }
    loc_.MES_CAI = twoDigitMonth(loc_.MES_CAI.str());
    // Without a complete period there is no count to look for, and the result is not locked.
    bool locked = false;
    if (!clip(loc_.ANO_CAI.str()).empty() && !clip(loc_.MES_CAI.str()).empty()) {
      const ReturnLock lock = returnLock(GLO::BODEGA.get().str(), loc_.ANO_CAI.str(), loc_.MES_CAI.str());
      if (lock == ReturnLock::Loaded) showReturnLock(loc_.ANO_CAI.str(), loc_.MES_CAI.str());
      // Anything but Free locks, so a count that cannot be read stops the returns as well. Only a
      // loaded count is reported by the message above.
      locked = lock != ReturnLock::Free;
      if (locked) {
        for (std::string_view control : kReturnControls) w.hide(control);
      }
    }
    w.display();
    return locked;
  }

  // Only the change button is tracked here, through its state when the lists were set up.
  bool hiddenByRights(std::string_view control) const {
    return control == "?Change:3" && hiddenChange_;
  }

  // The two return actions: every item's delivered quantity copied to its
  // quantity to return (global), or the first item to return found; then
  // the confirmation. A write that fails stops the copy with its error.
  void processReturns(bool global) {
    // The lock is read again right before the work, since a count may have been loaded after the
    // period was chosen.
    if (checkLock()) return;
    qb40::Buffers& b = qb40::buffers();
    db::TableManager& items = qb40::managers().PAFD;
    const std::string statement = "SELECT * FROM PAFD  WHERE  PAFD.CNSPAF = " + literal(b.PAF.CNSPAF.str());
    if (!frame::runStatement(items, statement)) return;
    std::vector<qb40::PAFDRecord> rows;
    std::optional<qb40::PAFDRecord> first;
    long read = 0;
    while (items.next() == Level::Benign) {
      // In global mode the quantity is replaced before the test below, so the copied value decides
      // whether there is anything to return. With delivered quantities 0 and 5, both rows are
      // collected and the second becomes the first item found.
      if (global) {
        b.PAFD.Q_P_APROB_D = b.PAFD.Q_P_APROB_T;
        rows.push_back(b.PAFD);
      }
      if (b.PAFD.Q_P_APROB_D > 0 && !first) first = b.PAFD;
      // Every hundredth row gives way to other work. If that asks for a stop, the read is closed
      // and nothing has been written yet.
      if (++read % 100 == 0 && Yield() != Level::Benign) {
        items.endSql();
        return;
      }
    }
    // The read is closed before writeBack starts, because both use the same table manager and the
    // same buffer.
    items.endSql();
    if (global && !writeBack(rows)) {
      refreshLists();
      return;
    }
    if (!first) {
      ui::message("No hay Devoluciones para procesar", "Atencion");
      refreshLists();
      return;
    }
    // The confirmation starts with an item in the buffer: the last one copied in global mode,
    // otherwise the first with a quantity to return. An item was found at this point, so in global
    // mode rows cannot be empty.
    b.PAFD = global ? rows.back() : *first;
    WinConfPALDEV(loc_.ANO_CAI.str(), loc_.MES_CAI.str());
    refreshLists();
  }

  // The copied quantities, all or none: a failed write is shown and rolls
  // the others back.
  static bool writeBack(const std::vector<qb40::PAFDRecord>& rows) {
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    if (conn == nullptr) return false;
    db::TableManager& items = qb40::managers().PAFD;
    db::Transaction work(*conn, {"PAFD"}, std::chrono::seconds(1));
    if (!work.active()) {
      ui::message("No se pudo iniciar la transaccion " + work.status().text, "No puede realizar el proceso",
                  ui::Icon::Stop);
      return false;
    }
    for (const qb40::PAFDRecord& row : rows) {
      // Each collected row goes back into the shared buffer, which is where the table manager
      // takes the record to write.
      qb40::buffers().PAFD = row;
      items.rememberRecord();
      if (items.update() != Level::Benign) {
        work.rollback();
        return false;
      }
    }
    return work.commit().ok();
  }

  void refreshLists() { Reset(true); }

  // "Confirma la D&evolución" and "&Cantidad a Devolver" follow the
  // highlighted item; the parameters' transaction stays.
  void buttonStates() override {
    ui::Window& w = window();
    // The item list is null until attach has run, and the row is null when no item is highlighted,
    // so both cases have to pass through the tests below.
    const ui::BrowseRow* row = items_ != nullptr ? items_->current() : nullptr;
    // Tests the row as the list shows it, not the PAFD buffer. A quantity of zero or less disables
    // the confirmation.
    w.setDisabled("?Button6", !(rowNumber(row, kItemToReturn) > 0));
    w.setDisabled("?Change:3", !rowHasText(row, kItemArticle));
    // Without a transaction in the parameters, the one typed or looked up by the user is left
    // alone.
    if (!parameterTrans_.empty()) {
      GLO::TRANS_F = parameterTrans_;
      loc_.transF = parameterTrans_;
    }
  }

  Locals& loc_;
  RequestList* requests_ = nullptr;
  ItemList* items_ = nullptr;
  ui::QueryListVisual visual_;
  ui::QueryListClass query_;
  // The warehouse's parameters as read at opening; blank if there are none.
  qb40::VSSRecord parameters_;
  // The transaction code from the parameters, written back by buttonStates whenever it is not
  // empty.
  std::string parameterTrans_;
  bool hiddenChange_ = false;
};

// The order of the objects matters: the window binds the locals, the manager takes the window, and
// the lists take the manager. They are destroyed in reverse, so nothing outlives what it refers
// to.
void runBrwPAFDEV() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    Locals loc;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAF)
                                   .record(access.TRA)
                                   .local("LOC:ANO_CAI", loc.ANO_CAI)
                                   .local("LOC:MES_CAI", loc.MES_CAI)
                                   .local("LOC:PEDIDO", loc.PEDIDO)
                                   .local("LOC:F_PEDIDO", loc.F_PEDIDO)
                                   .local("LOC:NAVEGACION", loc.NAVEGACION)
                                   .local("loc:saldo", loc.SALDO)
                                   .local("LOC:TRANS_F", loc.transF)
                                   .local("LOC:BODEGA", loc.bodega)
                                   .local("LOC:ARTDESC", loc.ARTDESC));
    BrwPAFDEVWindow manager(window, loc);
    RequestList requests(manager, loc);
    ItemList items(manager, loc);
    manager.attach(requests, items);
    manager.Run();
  });
}

// Makes the browse callable by name, with its title and menu group, through the same function that
// BrwPAFDEV calls.
const frame::Export kBrwPAFDEV{frame::ProcedureName("BrwPAFDEV"), &runBrwPAFDEV, "Despacho de Devoluciones",
                               "Despachos"};

}  // namespace

void BrwPAFDEV() { runBrwPAFDEV(); }

}  // namespace velt1::dispatch
