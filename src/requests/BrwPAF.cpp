/*
 * Lists the requests of one company and warehouse that are still open, with their items, and adds
 * what this browse does beyond its base class: printing, authorising, and a quota test after each
 * completed item form. Control comes in through TakeAccepted for the buttons and through Run for
 * the forms. The steps work on the row held in the shared PAF and PAFD buffers and send their
 * statements through WDUM, refreshing the request list after they change a request.
 */
#include "requests/BrwPAF.h"

#include <cstdlib>
#include <string>

#include "components/qb40/request_queues.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "requests/FrmPAF.h"
#include "requests/FrmPAFD.h"
#include "requests/O_VERCUPO.h"
#include "requests/RptPAFsol.h"
#include "requests/request_browse.h"
#include "requests/request_globals.h"

namespace velt1::requests {
namespace {

constexpr std::string_view kTitle = "Transcipcion de Solicitudes de Salida";

// These numbers follow the order of the procedures list set in the constructor: FrmPAFD stands
// first and FrmPAF second. Change both together, or a button opens the wrong form.
enum Procedure : unsigned short { kItemForm = 1, kRequestForm = 2 };

std::string literal(std::string_view value) { return drom::FNSQLFMT(value); }

class BrwPAFWindow : public RequestBrowseWindow {
 public:
  BrwPAFWindow(ui::Window& window, RequestBrowseLocals& loc)
      : RequestBrowseWindow("BrwPAF", kTranscription, window, loc) {
    SecureControls({"?LOC:PEDIDO", "?PAF:PEDIDO", "?loc:navegacion", "?Button10", "?Imprimir", "?Insert:2",
                    "?Change:2", "?Delete:2", "?Insert:3", "?Change:3", "?Delete:3", "?Close", "?Help",
                    "?Refrescar", "?Autorizar"});
    procedures = {&FrmPAFD, &FrmPAF};
  }

  void attach(RequestList& requests, ItemList& items) {
    RequestBrowseWindow::attach(
        requests, items,
        {.insert = "?Insert:2", .change = "?Change:2", .remove = "?Delete:2", .procedure = kRequestForm},
        {.insert = "?Insert:3", .change = "?Change:3", .remove = "?Delete:3", .procedure = kItemForm});
  }

  // The base class handles the event first and its level is returned unchanged, whatever the
  // button's own action does.
  Level TakeAccepted() override {
    const Level level = RequestBrowseWindow::TakeAccepted();
    if (fieldIs("?Imprimir")) print();
    else if (fieldIs("?Refrescar")) applyFilter(defaultFilter());
    else if (fieldIs("?Autorizar")) AutorizarSolicitud();
    return level;
  }

  using RequestBrowseWindow::Run;

  // A delete on the request list runs nothing. After a completed item form
  // the recipient's quota is tested and the request's total recomputed.
  ui::Response Run(unsigned short number, ui::Request asked) override {
    // Returns the thread's current response without calling the base class, so no form opens and
    // the steps below are skipped.
    if (number == kRequestForm && asked == ui::Request::Delete) return ui::threadState().GlobalResponse;
    const ui::Response answer = RequestBrowseWindow::Run(number, asked);
    if (number == kItemForm && answer == ui::Response::Completed) {
      // The order matters: the quota test may delete the item just saved, and the total must be
      // summed after that. With items of 4 and 3 where the 3 is taken out again, the request ends
      // at 4.
      quotaTest();
      RecalcularTotalSolicitado();
    }
    return answer;
  }

 protected:
  // The parentheses keep the OR within the company and warehouse. A request of 10 with 0 approved
  // is listed; with 5 approved it is listed while one of its items has nothing approved; with 10
  // approved it is not. State "9" is the one BrwPAFINAC writes.
  std::string defaultFilter() const override {
    return "COMPANIA = " + companyLiteral() + " AND " + "BODEGA = " + warehouseLiteral() + " AND " +
           "TRAMITE <> " + literal("9") + " AND " + "(Q_T_APROBADA = 0 OR (Q_T_APROBADA <> Q_T_PEDIDA AND " +
           "CNSPAF IN (SELECT CNSPAF FROM PAFD WHERE Q_P_APROB_T = 0)))";
  }

  // Before the item form: the recipient's quota value, and with a quota the
  // form warns of an item without price until the window closes.
  void BeforeRun(unsigned short number, ui::Request& asked) override {
    if (number != kItemForm) return;
    // Kept for quotaTest, which runs after the form has closed and must know whether the item was
    // being deleted.
    itemRequest_ = asked;
    // The setting arrives as text; atof turns text that is no number into 0, which counts as no
    // quota here.
    const double quota = std::atof(drom::LEERVGSD("Tercero", "Paf:VlrCupo", qb40::buffers().PAF.COD_ENTREGA.str(),
                                                  "Valor del Cupo Para despachos", "Numerica", "0", 0)
                                       .c_str());
    PAF::VLRCUPO = quota;
    if (quota > 0) PrecioRequeridoFlag = 1;
  }

 private:
  // Over the quota, the item just saved is deleted again by its key; after
  // a deletion there is nothing more to delete.
  void quotaTest() {
    const std::string recipient = qb40::buffers().PAF.COD_ENTREGA.str();
    loc().SALDOU = O_VERCUPO(recipient, 1, this);
    // A balance of exactly 0 keeps the item. Inserted and changed items are treated alike.
    if (loc().SALDOU < 0 && itemRequest_ != ui::Request::Delete) {
      const qb40::PAFDRecord& item = qb40::buffers().PAFD;
      frame::runStatement(qb40::managers().WDUM, "DELETE FROM PAFD WHERE PAFD.CNSPAF = " +
                                                     literal(item.CNSPAF.str()) +
                                                     " AND PAFD.ITEM_P = " + literal(item.ITEM_P.str()));
    }
    // Asked again after the possible deletion, so that SALDOU no longer holds the answer that led
    // to it when showQuota runs.
    loc().SALDOU = O_VERCUPO(recipient, 0, this);
    showQuota();
  }

  // Q_T_PEDIDA alone, from every item of the request in one statement, so
  // that another user's later changes to the request stay.
  void RecalcularTotalSolicitado() {
    // COALESCE gives 0 for a request whose last item is gone, where SUM alone would give NULL.
    const std::string key = literal(qb40::buffers().PAF.CNSPAF.str());
    frame::runStatement(qb40::managers().WDUM,
                        "UPDATE PAF SET Q_T_PEDIDA = (SELECT COALESCE(SUM(PAFD.Q_P_SOLICITA), 0) FROM PAFD WHERE "
                        "PAFD.CNSPAF = " + key + ") WHERE PAF.CNSPAF = " + key);
    requests().refresh();
    window().display();
  }

  void AutorizarSolicitud() {
    if (requests().current() == nullptr) return;
    frame::runStatement(qb40::managers().WDUM,
                        " UPDATE PAF SET TRAMITE = " + literal("1") + " WHERE PAF.CNSPAF = " +
                            literal(qb40::buffers().PAF.CNSPAF.str()),
                        frame::StatementStop::Notice);
    requests().refresh();
  }

  void print() {
    const std::string key = qb40::buffers().PAF.CNSPAF.str();
    // The report gets its request through GLO:CNSPAF, so nothing runs without a current row and a
    // key that is not blank.
    if (requests().current() == nullptr || clip(key).empty()) return;
    GLO::CNSPAF = key;
    qb40::QPAFD none;
    RptPAFsol(none);
  }

  ui::Request itemRequest_ = ui::Request::None;
};

void runBrwPAF() {
  frame::runProcedure([] {
    // The locals are declared first because the window, the manager and both lists are built on
    // them, and are destroyed before them. The lists must be attached before Run.
    RequestBrowseLocals loc;
    ui::Window window(requestBrowseWindow(kTranscription, kTitle), requestBrowseBindings(loc));
    BrwPAFWindow manager(window, loc);
    RequestList requests(manager, kTranscription, loc);
    ItemList items(manager, ItemRule::NothingDelivered, loc);
    manager.attach(requests, items);
    manager.Run();
  });
}

const frame::Export kBrwPAF{frame::ProcedureName("BrwPAF"), &runBrwPAF, kTitle, "Solicitudes"};

}  // namespace

void BrwPAF() { runBrwPAF(); }

}  // namespace velt1::requests
