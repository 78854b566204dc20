/*
 * Shows one vehicle dispatch for confirmation and runs its posting when the user accepts. The
 * window looks up the rows and the unit factor of the item in the buffers, then passes the request
 * key and transaction to ConfirmarSalidaVehiculo, whose progress calls update the bound locals.
 * The posting shows no messages itself but returns an outcome, which report turns into notices and
 * possibly a printed load sheet. Messages and printing thus come after the transaction has ended,
 * so a dialog left open does not hold its locks.
 */
#include "dispatch/WinConfPILVehic.h"

#include <cstdlib>
#include <string>

#include "dispatch/RptPAFCarga.h"
#include "dispatch/WinConfPILVehic_posting.h"
#include "dispatch/dispatch_globals.h"
#include "dispatch/vehicle_stock.h"
#include "frame/exports.h"
#include "frame/library.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

// Has to equal the name of the Tab control below, since the controls on the tab use it as their
// parent.
constexpr std::string_view kG = "?Tab:1";
// Shown when the posting gave up waiting for a lock; nothing was committed, so the user can run it
// again.
constexpr std::string_view kBusy = "El proceso esta siendo usado, espere un momento y vuelva a generar";

// The use names must match fields of the bound records or the local bindings in
// runWinConfPILVehic. ?LOC:DSCPRO carries the posting's progress text, so it is empty until the
// run reports its first item.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "De la Bodega :", .parent = kG},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2", .parent = kG},
    {.kind = Kind::String, .use = "BDG:DESCRIPCION", .picture = "@s40", .parent = kG},
    {.kind = Kind::Prompt, .name = "?TRA:TRANS:Prompt", .text = "La Transaccion :", .parent = kG},
    {.kind = Kind::String, .use = "TRA:TRANS", .picture = "@s2", .parent = kG},
    {.kind = Kind::String, .use = "TRA:DESCRIPCION", .picture = "@s40", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud :", .parent = kG},
    {.kind = Kind::String, .use = "PAF:PEDIDO", .picture = "@s16", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "Item :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ITEM_P", .picture = "@n04", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ARTICULO", .picture = "@s16", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s80", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:LOTENROINTERNO:Prompt", .text = "Lote :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:LOTENROINTERNO", .picture = "@s20", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_P:Prompt", .text = "Cantidad a Entregar :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:Q_P_APROB_P", .picture = "@n9.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_SOLICITA:Prompt", .text = "Cantidad Solicitada :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:Q_P_SOLICITA", .picture = "@n9.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?LOC:FACTOR:Prompt", .text = "Factor :", .parent = kG},
    {.kind = Kind::String, .name = "?LOC:FACTOR", .use = "LOC:FACTOR", .picture = "@n10.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?LOC:DSCPRO:Prompt", .text = "Articulo :  ", .parent = kG},
    {.kind = Kind::String, .name = "?LOC:DSCPRO", .use = "LOC:DSCPRO", .picture = "@s60", .parent = kG},
    {.kind = Kind::Progress, .name = "?GLO:TREG", .use = "GLO:TREG", .low = 0, .high = 100},
    {.kind = Kind::Button, .name = "?Close", .text = "Cancelar"},
    {.kind = Kind::Button, .name = "?Button2", .text = "Aceptar", .flags = ui::kDefaultButton},
};
constexpr ui::WindowDef kWindow{.title = "Confirmar Salida", .controls = kControls};

// Values bound to the window, owned by runWinConfPILVehic. The posting's progress callback writes
// dscpro and treg while the window is open.
struct Locals {
  Text<2> bodega;
  // Unit factor of the item on display. Zero or less makes accepted() refuse to start the posting.
  double factor = 0;
  Text<60> dscpro;
  std::int32_t treg = 0;
};

// Connects the window to the posting: AfterOpen fills the display, TakeAccepted routes the
// buttons, and accepted() runs the posting and reports on it.
class WinConfPILVehicWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  WinConfPILVehicWindow(ui::Window& window, Locals& loc) : ProcedureWindow("WinConfPILVehic", window), loc_(loc) {
    SecureControls({"?Close", "?Button2"});
  }

  Level TakeAccepted() override {
    const Level level = ProcedureWindow::TakeAccepted();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    if (fieldIs("?Button2")) accepted();
    return level;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"PAF", "UNC", "VSS"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.PAFD, &access.BDG, &access.TRA, &access.CAI, &access.ART, &access.MVI,
                                    &access.MVM, &access.ARTL, &access.SAI, &access.LIV, &access.DTS,
                                    &access.PAFM, &access.WDUM}) {
      OpenTable(*table);
    }
  }

  Level AfterOpen() override {
    okControl = 0;
    cancelControl = window().number("?Close");
    showRequest();
    return Level::Benign;
  }

 private:
  // The warehouse, transaction and item of the item shown; "Aceptar" stays
  // off while one of them is missing.
  void showRequest() {
    qb40::Buffers& b = qb40::buffers();
    ui::Window& w = window();
    w.enable("?Button2");
    const std::string warehouse = deliveringWarehouse(b.PAF, b.PAFD);
    loc_.bodega = warehouse;
    // Must come before the factor lookup below, which takes the article's unit from the ART
    // buffer.
    if (!readConfirmationRows(warehouse)) w.disable("?Button2");
    GLO::CNSPAF = b.PAF.CNSPAF.str();
    loc_.factor = readFactor(warehouse, b.ART.UND.str(), b.PAFD.UNDCIAL.str());
    w.display();
  }

  void accepted() {
    // Tests the factor of the item on display and leaves the window open when it is missing. The
    // posting looks up the factor again for every item with a quantity to deliver, and refuses
    // those without one.
    if (loc_.factor <= 0) {
      ui::message("Factor No definido ", "Verifique Unidades Comerciales");
      window().select("?Button2");
      return;
    }
    // A copy, so the transaction passed to the run does not depend on what later happens to the
    // shared TRA buffer.
    const qb40::TRARecord type = qb40::buffers().TRA;
    const VehiclePostingOutcome outcome =
        ConfirmarSalidaVehiculo(qb40::buffers().PAF.CNSPAF.str(), type, [this](int percent, const std::string& text) {
          loc_.treg = percent;
          loc_.dscpro = text;
          window().display();
        });
    report(outcome);
    window().display();
    // Closes with Completed for a busy, failed or committed run alike; the difference has been
    // shown by report.
    close(ui::Response::Completed);
  }

  // After the run, with the tables free: the busy notice or the stop of a
  // failed write, else the refusals in item order and the load sheet.
  void report(const VehiclePostingOutcome& outcome) {
    // Tested before committed, because a busy outcome is also uncommitted and carries no failure
    // text for the stop message.
    if (outcome.busy) {
      ui::message(kBusy, "No puede realizar el proceso", ui::Icon::Exclamation);
      return;
    }
    if (!outcome.committed) {
      if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop(outcome.failure);
      return;
    }
    // Refused items do not undo the others: a committed run can hold both deliveries and refusals.
    for (const PostingMessage& refusal : outcome.refusals) ui::message(refusal.text, refusal.caption);
    // lastWarehouse belongs to the last item the run tried to post, even if that item was refused.
    // The sheet still needs something delivered in the run.
    if (outcome.delivered > 0 && printsLoadSheet(outcome.lastWarehouse)) {
      const std::string kept = GLO::BODEGA.get().str();
      // GLO:BODEGA is switched to that warehouse while the report runs and then put back, because
      // the posting has already restored the caller's value.
      GLO::BODEGA.set(outcome.lastWarehouse);
      RptPAFCarga();
      GLO::BODEGA.set(kept);
    }
  }

  // Reads the warehouse's VSS row through the shared buffer, replacing what was there. A missing
  // row leaves the buffer blank, which converts to 0 and prints nothing; "1" with or without
  // surrounding blanks prints.
  static bool printsLoadSheet(const std::string& warehouse) {
    qb40::VSSRecord& parameters = qb40::buffers().VSS;
    parameters = qb40::VSSRecord{};
    parameters.BODEGA = warehouse;
    if (qb40::managers().VSS.tryFetch("VSSLLAVE") != Level::Benign) parameters = qb40::VSSRecord{};
    return std::atoi(trim(parameters.IMPRIMIRCOMPROBANTE.str()).c_str()) == 1;
  }

  Locals& loc_;
};

void runWinConfPILVehic() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Declared before the window and the manager so that it outlives both.
    Locals loc;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAF)
                                   .record(access.PAFD)
                                   .record(access.BDG)
                                   .record(access.TRA)
                                   .record(access.ART)
                                   .local("LOC:BODEGA", loc.bodega)
                                   .local("LOC:FACTOR", loc.factor)
                                   .local("LOC:DSCPRO", loc.dscpro)
                                   .local("GLO:TREG", loc.treg));
    WinConfPILVehicWindow manager(window, loc);
    manager.Run();
  });
}

const frame::Export kWinConfPILVehic{frame::ProcedureName("WinConfPILVehic"), &runWinConfPILVehic,
                                     "Confirmar Salida", "Despachos"};

}  // namespace

void WinConfPILVehic() { runWinConfPILVehic(); }

}  // namespace velt1::dispatch
