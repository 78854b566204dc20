/*
 * Runs the window where a person sets how much of a requested item to deliver now. runFrmPAFDDes
 * insists on an inventory period before opening anything, and the window keeps that period for its
 * stock query. AfterOpen loads the article, whose lot switch and stock levels the later steps use.
 * When the quantity entry is accepted it is tested against the balance due and then against the
 * stock; an excess is cut to the limit and refused, so the person sees the new figure and confirms
 * it.
 */
#include "dispatch/FrmPAFDDes.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "dispatch/request_item_form.h"
#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/library.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kG = "?Tab:1";

// The requested quantity is read-only; the person's input goes into the lot and Q_P_APROB_P, the
// partial quantity of this delivery.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "Bodega :", .parent = kG},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2", .parent = kG},
    {.kind = Kind::String, .use = "PAF:F_PEDIDO", .picture = "@d6.", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud :", .parent = kG},
    {.kind = Kind::String, .use = "PAF:PEDIDO", .picture = "@s16", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "Item :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ITEM_P", .picture = "@s4", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ARTICULO:Prompt", .text = "Articulo :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ARTICULO", .picture = "@s16", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s80", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:LOTENROINTERNO:Prompt", .text = "Lote de Control :", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:LOTENROINTERNO", .picture = "@s40", .tip = "Lote", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_SOLICITA:Prompt", .text = "Cantidad Solicitada :", .parent = kG},
    {.kind = Kind::Entry,
     .use = "PAFD:Q_P_SOLICITA",
     .picture = "@n-12.2",
     .tip = "Cantidad Solicitada en el Pedido",
     .flags = ui::kReadOnly,
     .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_P:Prompt", .text = "&Cantidad  A entregar :", .parent = kG},
    {.kind = Kind::Entry,
     .use = "PAFD:Q_P_APROB_P",
     .picture = "@n-12.2",
     .tip = "Cantidad Aprobada Parcial",
     .parent = kG},
    {.kind = Kind::String, .use = "PAFD:UNDCIAL", .picture = "@s4", .parent = kG},
    {.kind = Kind::Prompt, .name = "?LOC:SALDO:Prompt", .text = "Saldo :", .parent = kG},
    {.kind = Kind::String, .use = "LOC:SALDO", .picture = "@n-12.2", .parent = kG},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Cantidad a Entregar", .controls = kControls};


// Writes the number with just the decimals it needs, such as 12.5, where a picture would fix their
// count.
std::string plainNumber(double value) { return fmt::format("{}", value); }

class FrmPAFDDesWindow : public RequestItemForm {
 public:
  // Year and month are taken by value and moved into members, so the window does not depend on the
  // caller's texts staying alive.
  FrmPAFDDesWindow(ui::Window& window, ItemFormLocals& loc, std::string year, std::string month)
      : RequestItemForm("FrmPAFDDes", window, loc),
        year_(std::move(year)),
        month_(std::move(month)) {
    SecureControls({"?PAFD:LOTENROINTERNO", "?CallLookup", "?PAFD:Q_P_SOLICITA", "?PAFD:Q_P_APROB_P", "?OK",
                    "?Cancel", "?Help"});
    procedures = {&tova1::BRWARTL};
  }

  // The lot and quantity entries are answered completely here and skip the base class. The lookup
  // button does its work and then continues to the base handling.
  Level TakeAccepted() override {
    if (fieldIs("?PAFD:LOTENROINTERNO")) return batchEntered();
    if (fieldIs("?CallLookup")) batchPressed();
    if (fieldIs("?PAFD:Q_P_APROB_P")) return quantityEntered();
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  // The stock test looks past the item's classifiers and batch when set.
  void BindLocals() override {
    // The setting defaults to "0", so classifiers and batch narrow the stock test unless the
    // setting is 1.
    ignoreClassifiers_ =
        frame::numericVariable("MVTR:Ind_Indices", "Traslados y Salidas con Clasificadores", "0") == 1;
  }

  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("ART");
    OpenRelated("PAF");
    for (db::TableManager* table : {&access.SAI, &access.ARTL, &access.SAIL}) OpenTable(*table);
  }

  Level AfterOpen() override {
    // The period is set before the lot can be used, so a lot lookup already runs under it.
    period_.set(year_, month_);
    setLotUsable(false);
    // Fatal stops the opening when the article is not in the request's warehouse, since the steps
    // below depend on its record.
    if (!readItem()) {
      ui::message("Articulo no encontrado", {}, ui::Icon::Question);
      return Level::Fatal;
    }
    showBalanceDue();
    if (b_.ART.INDLOTE == 1) setLotUsable(true);
    window().setTitle(request == ui::Request::View ? "View Record" : "Cantidad A Entregar");
    window().display();
    return Level::Benign;
  }

 private:
  bool readItem() {
    qb40::Managers& access = qb40::managers();
    // Company, warehouse and article make up the key of the read. The record found stays in the
    // ART buffer, where the lot switch and the replenishment levels are read later.
    b_.ART.COMPANIA = clip(GLO::CIAUSR.get().str());
    b_.ART.BODEGA = warehouse();
    b_.ART.ARTICULO = b_.PAFD.ARTICULO.str();
    return access.ART.tryFetch("ARTLLAVE") == Level::Benign;
  }

  Level batchEntered() {
    // Any outcome other than Benign is turned into Notify, so the caller sees just two answers:
    // accepted or stopped.
    const Level level = frame::enterCode(*this, lotEntry());
    window().display();
    return level == Level::Benign ? Level::Benign : Level::Notify;
  }
  void batchPressed() {
    frame::pickCode(*this, lotEntry());
    window().display();
  }

  // A refused quantity: the message, then the focus back on the entry.
  Level refuseQuantity(std::string_view text, std::string_view caption) {
    // The window is redrawn after the message so that a quantity cut by the caller shows before
    // the focus returns to it.
    ui::message(text, caption, ui::Icon::Question);
    window().display();
    window().select("?PAFD:Q_P_APROB_P");
    return Level::Notify;
  }

  // The quantity against what is left to deliver, then against the stock
  // of the request's warehouse. A negative quantity is refused; a stock of
  // 0 or less cuts the quantity to 0, which then passes.
  Level quantityEntered() {
    qb40::PAFDRecord& item = b_.PAFD;
    // The button stays disabled while the quantity is being tested, so the form cannot be accepted
    // halfway. Each return after this point must go through done, or the button would remain
    // disabled.
    window().disable("?OK");
    const auto done = [this](Level level) {
      window().enable("?OK");
      return level;
    };
    if (item.Q_P_APROB_P < 0) {
      return done(refuseQuantity("La cantidad a entregar no puede ser negativa", " Revise "));
    }
    // With 10 requested and 4 already delivered, 6 is due. Entering 8 puts 6 in the field and
    // refuses it once; accepting that 6 then passes this test.
    const double due = item.Q_P_SOLICITA - item.Q_P_APROB_T;
    if (item.Q_P_APROB_P > due) {
      item.Q_P_APROB_P = due;
      return done(refuseQuantity("Mayor cantidad que saldo por entregar", {}));
    }
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    // The query group is shared, so it is cleared first; otherwise filters left by an earlier
    // query would narrow this one.
    group.clear();
    // With the group left empty, the query is not limited to the item's own classifiers and batch.
    if (!ignoreClassifiers_) drom::fillForRow(group, item, true);
    // The stock is asked for the period given to the form, not for today's.
    const double stock = drom::VEREXIST(clip(b_.PAF.BODEGA.str()), item.ARTICULO.str(), year_, month_, group, 0);
    // With a stock of 4, entering 6 is cut to 4 and refused; with a stock of -2 it is cut to 0.
    // The first condition lets 0 through, since otherwise a negative stock would refuse even 0
    // again and again.
    if (item.Q_P_APROB_P > 0 && item.Q_P_APROB_P > stock) {
      item.Q_P_APROB_P = stock > 0 ? stock : 0;
      return done(refuseQuantity(" Existencia DISPONIBLE EN BODEGA Excede " + plainNumber(stock), " Revise "));
    }
    // The button is enabled before the notice because the quantity is already accepted; the notice
    // does not change the result.
    done(Level::Benign);
    warnReplenishment(stock);
    window().display();
    return Level::Benign;
  }

  // The stock after the delivery below the item's reorder point (type "R")
  // or its minimum, when the warehouse asks for the warning.
  void warnReplenishment(double stock) {
    // The switch is text, and blank or non-numeric text reads as 0, which leaves the notice off.
    if (std::atof(b_.VSS.AVISOREPOSICION.str().c_str()) <= 0) return;
    const bool byReorderPoint = clip(b_.ART.TIPO_REPOSICION.str()) == "R";
    const double level = byReorderPoint ? b_.ART.PUNTO_REORDEN : b_.ART.STOCK_MINIMO;
    const double after = stock - b_.PAFD.Q_P_APROB_P;
    // Delivering 12 from a stock of 20 leaves 8. With a minimum of 10 and an upper level of 50 the
    // notice appears; leaving exactly 10 stays silent, and so does a level that is not below
    // NIVEL_SUPERIOR.
    if (!(level < b_.ART.NIVEL_SUPERIOR && after < level)) return;
    ui::message("Articulo " + clip(b_.PAFD.ARTICULO.str()) +
                    (byReorderPoint ? " Por Debajo de ROP " : " Por Debajo de Minimo ") + plainNumber(level),
                "Aviso de Reposicion", ui::Icon::Information);
  }

  // The inventory period as cut by runFrmPAFDDes: at most four characters of year and two of
  // month, neither empty.
  std::string year_;
  std::string month_;
  bool ignoreClassifiers_ = false;
};

// The period is tested before anything of the form opens; without one the
// form answers cancelled and leaves the period as it was.
void runFrmPAFDDes(std::string_view year, std::string_view month) {
  // Trailing blanks are removed before cutting, so a period made only of blanks counts as
  // undefined.
  const std::string y = cutCodePoints(clip(year), 4), m = cutCodePoints(clip(month), 2);
  if (y.empty() || m.empty()) {
    ui::ThreadState& thread = ui::threadState();
    // The pending request is cleared because no form will open to take it; otherwise the next form
    // on this thread could find it.
    thread.GlobalRequest = ui::Request::None;
    ui::message("Defina el Periodo de Inventarios", "Periodo de Inventarios", ui::Icon::Information);
    // The answer is set after the message, as the last step, so the caller reads Cancelled.
    thread.GlobalResponse = ui::Response::Cancelled;
    return;
  }
  runItemForm<FrmPAFDDesWindow>(kWindow, y, m);
}

void runExported() { runFrmPAFDDes({}, {}); }

const frame::Export kFrmPAFDDes{frame::ProcedureName("FrmPAFDDes"), &runExported, "Cantidad a Entregar", "Despachos",
                                "PAFD"};

}  // namespace

void FrmPAFDDes(std::string_view year, std::string_view month) { runFrmPAFDDes(year, month); }

}  // namespace velt1::dispatch
