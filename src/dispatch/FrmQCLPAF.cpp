/*
 * Edits one dispatch criterion in place: the window is bound directly to the entry in the buffer
 * of the criteria queue, which must be loaded before the form runs. The label of the criterion
 * decides whether its bounds are looked up in a table, picked from a calendar or just typed. A
 * bound that is entered or looked up is checked, may pull the other one along, and the window is
 * then refreshed. Accepting fills in the defaults and hands the entry back to the queue.
 */
#include "dispatch/FrmQCLPAF.h"

#include <charconv>
#include <string>

#include "dispatch/SlcPAF.h"
#include "dispatch/classification_globals.h"
#include "dispatch/dispatch_criteria.h"
#include "dispatch/request_purge.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/nuv40_calendar.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;
namespace cla = GLO::classified;

constexpr std::string_view kTitle = "Asignar Clasificacion";

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::String, .name = "?Clasificacion", .text = "Clasificacion :"},
    {.kind = Kind::String, .name = "?QCL:CLASIFICA", .use = "QCL:CLASIFICA", .picture = "@s20"},
    {.kind = Kind::Prompt, .name = "?QCL:CNS:Prompt", .text = "Prioridad"},
    {.kind = Kind::Spin, .use = "QCL:CNS", .picture = "@n3", .tip = "Prioridad", .low = 0, .high = 999},
    {.kind = Kind::String, .name = "?QCL:CAMPO", .use = "QCL:CAMPO", .picture = "@s40"},
    {.kind = Kind::Prompt, .name = "?QCL:DESDE:Prompt", .text = "Desde"},
    {.kind = Kind::Entry, .use = "QCL:DESDE", .picture = "@s20", .tip = "Desde"},
    {.kind = Kind::Button, .name = "?Button3", .text = "..."},
    {.kind = Kind::Prompt, .name = "?QCL:HASTA:Prompt", .text = "Hasta"},
    {.kind = Kind::Entry, .use = "QCL:HASTA", .picture = "@s20", .tip = "Hasta"},
    {.kind = Kind::Button, .name = "?Button4", .text = "..."},
    {.kind = Kind::Button, .name = "?Button2", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// The lookups of the numbered run.
enum Lookup : unsigned short { kNone = 0, kItems = 1, kWarehouses = 2, kRequests = 3 };

// Chooses the lookup by the criterion's label. A criterion that matches none of the three, "Fecha
// Pedido" among them, gets kNone, and its typed bounds are accepted without a search.
Lookup lookupOf(const QCLEntry& entry) {
  if (isCriterion(entry, "Articulo")) return kItems;
  if (isCriterion(entry, "Bodega")) return kWarehouses;
  if (isCriterion(entry, "Nro Pedido")) return kRequests;
  return kNone;
}

// Reads a bound as a day number, since dates are kept in the entry as digits. "80123" gives 80123,
// while an empty text or one such as "12/05" gives 0.
Date dayOf(std::string_view bound) {
  const std::string digits = trim(bound);
  Date day = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), day);
  // The whole text must have been consumed: from_chars alone would accept the 12 of "12/05" and
  // stop at the slash.
  return error == std::errc{} && end == digits.data() + digits.size() ? day : 0;
}

class FrmQCLPAFWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  explicit FrmQCLPAFWindow(ui::Window& window) : ProcedureWindow("FrmQCLPAF", window) {
    // The order has to follow the Lookup values, because lookupOf's result is passed to Run as the
    // number: items 1, warehouses 2, requests 3.
    procedures = {&tova1::SLCART, &tova1::SLCBDG, &SlcPAF};
  }

  Level TakeAccepted() override {
    if (fieldIs("?QCL:DESDE")) return boundEntered(entry_.DESDE, "?QCL:DESDE", true);
    if (fieldIs("?QCL:HASTA")) return boundEntered(entry_.HASTA, "?QCL:HASTA", false);
    if (fieldIs("?Button3")) boundLookup(entry_.DESDE, true);
    if (fieldIs("?Button4")) boundLookup(entry_.HASTA, false);
    if (fieldIs("?Button2")) {
      // Defaults come first, so that acceptCriterion takes over the completed entry; the window
      // closes after both.
      applyAcceptDefaults(entry_, today());
      acceptCriterion(cla::QCL, CriteriaFamily::Dispatch);
      close(ui::Response::Completed);
    }
    // Closes without acceptCriterion. The fields are bound to the queue's buffer, so what was
    // typed may still stand there.
    if (fieldIs("?Cancel")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.ART, &access.PAF, &access.BDG}) OpenTable(*table);
  }

  Level BeforeOpen() override {
    if (isCriterion(entry_, "Fecha Pedido")) {
      window().setText("?Button3", "C");
      window().setText("?Button4", "C");
    }
    // These criteria have no table to look in and no calendar, so the two buttons are hidden and
    // the bounds can only be typed.
    for (const char* label : {"Solicitante", "Entregado a", "Paciente", "Empresa", "Medico", "Nro de Navegacion"}) {
      if (!isCriterion(entry_, label)) continue;
      window().hide("?Button3");
      window().hide("?Button4");
    }
    return Level::Benign;
  }

 private:
  // Primes the looked-up table's buffer with the bound; answers whether a
  // row of it exists.
  bool prime(const std::string& bound) {
    qb40::Buffers& b = qb40::buffers();
    switch (lookupOf(entry_)) {
      case kItems:
        // The record is emptied first, so that fields outside the key keep nothing from an earlier
        // row.
        b.ART = qb40::ARTRecord{};
        b.ART.COMPANIA = GLO::CIAUSR.get().str();
        b.ART.BODEGA = GLO::BODEGA.get().str();
        b.ART.ARTICULO = bound;
        return qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign;
      case kWarehouses:
        b.BDG = qb40::BDGRecord{};
        b.BDG.COMPANIA = GLO::CIAUSR.get().str();
        b.BDG.BODEGA = bound;
        return qb40::managers().BDG.tryFetch("BDGLLAVE") == Level::Benign;
      case kRequests:
        return fetchRequestByNumber(bound);
      default:
        // With nothing to look up, every bound counts as existing.
        return true;
    }
  }

  // The chosen row's value, after a completed lookup.
  std::string chosen() const {
    // Meant for use after a completed Run, so kNone does not reach it and the default branch
    // stands for requests.
    const qb40::Buffers& b = qb40::buffers();
    switch (lookupOf(entry_)) {
      case kItems: return b.ART.ARTICULO.str();
      case kWarehouses: return b.BDG.BODEGA.str();
      default: return b.PAF.PEDIDO.str();
    }
  }

  // Raises the To to the From when it stands below (or, after a lookup, at)
  // it.
  void follow(bool atOrBelow) {
    // The bounds are compared as text. With From "80200" and To "80100" the To becomes "80200"; an
    // empty To sorts below any filled From and takes its value, while an empty From changes
    // nothing.
    const std::string from = clip(entry_.DESDE.str());
    const std::string to = clip(entry_.HASTA.str());
    if (to < from || (atOrBelow && to == from)) entry_.HASTA = from;
  }

  // Checks a typed bound against its table and opens the list when no row matches. If the list is
  // left without a choice, the typed text stays, the field is selected again and Notify is
  // returned.
  Level boundEntered(Text<20>& bound, std::string_view entry, bool isFrom) {
    const std::string typed = clip(bound.str());
    // The conditions run from left to right, so a blank bound or a criterion without a lookup
    // causes no read.
    if (!typed.empty() && lookupOf(entry_) != kNone && !prime(typed)) {
      prime(typed);
      if (Run(lookupOf(entry_), ui::Request::Select) != ui::Response::Completed) {
        window().select(entry);
        return Level::Notify;
      }
      bound = chosen();
    }
    // Only a From that holds something moves the other bound; a typed To is left as entered.
    if (isFrom && !clip(bound.str()).empty()) follow(false);
    Reset(false);
    return Level::Benign;
  }

  // Serves both "..." buttons: a calendar for the request date, the numbered list for the three
  // table criteria. The bound is primed first so the list receives it, and whether a row exists
  // does not matter here.
  void boundLookup(Text<20>& bound, bool isFrom) {
    if (isCriterion(entry_, "Fecha Pedido")) {
      // The calendar gets the present bound as a day number, 0 when it is not one, and its answer
      // is stored as digits again, the form dayOf reads.
      bound = std::to_string(nuv40::O_CALENDAR(dayOf(bound.str())));
    } else if (lookupOf(entry_) != kNone) {
      prime(clip(bound.str()));
      if (Run(lookupOf(entry_), ui::Request::Select) == ui::Response::Completed) bound = chosen();
    }
    if (isFrom) follow(true);
    Reset(false);
  }

  // A reference into the queue, not a copy: edits made here are what acceptCriterion finds in the
  // buffer.
  QCLEntry& entry_ = cla::QCL.buffer();
};

void runFrmQCLPAF() {
  frame::runProcedure([] {
    // The same buffer that entry_ refers to, so the window's fields and the checks in the manager
    // work on one set of values.
    QCLEntry& entry = cla::QCL.buffer();
    ui::Window window(kWindow, ui::Bindings()
                                   .local("QCL:CLASIFICA", entry.CLASIFICA)
                                   .local("QCL:CNS", entry.CNS)
                                   .local("QCL:CAMPO", entry.CAMPO)
                                   .local("QCL:DESDE", entry.DESDE)
                                   .local("QCL:HASTA", entry.HASTA));
    FrmQCLPAFWindow manager(window);
    manager.Run();
  });
}

const frame::Export kFrmQCLPAF{frame::ProcedureName("FrmQCLPAF"), &runFrmQCLPAF, kTitle, "Despachos"};

}  // namespace

void FrmQCLPAF() { runFrmQCLPAF(); }

}  // namespace velt1::dispatch
