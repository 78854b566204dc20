/*
 * Runs the window where a person sets how much of a delivered item comes back. AfterOpen reads the
 * article, enables the lot for lot articles and proposes the whole delivered quantity.
 * TakeAccepted then passes each accepted control to the lot handling, and on "?OK" checks the
 * quantity before the base class goes on. The edits live in the thread's PAFD buffer, so the code
 * that reads stock for the replenishment notice copies that buffer first and restores it
 * afterwards.
 */
#include "dispatch/FrmPAFDDEV.h"


#include <cmath>
#include <cstdlib>
#include <string>

#include "dispatch/request_item_form.h"
#include "dispatch/vehicle_stock.h"
#include "frame/exports.h"
#include "frame/library.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kG = "?Tab:1";

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "Bodega : ", .parent = kG},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "Item :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ITEM_P", .picture = "@n04", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ARTICULO:Prompt", .text = "Articulo :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ARTICULO", .picture = "@s16", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s80", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud : ", .parent = kG},
    {.kind = Kind::String, .use = "PAF:PEDIDO", .picture = "@s16", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:LOTENROINTERNO:Prompt", .text = "Lote de Control : ", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:LOTENROINTERNO", .picture = "@s40", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_D:Prompt", .text = "&Cantidad  A Devolver : ", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:Q_P_APROB_D", .picture = "@n9.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_T:Prompt", .text = "Cantidad Aprobada : ", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:Q_P_APROB_T", .picture = "@n9.2", .flags = ui::kReadOnly, .parent = kG},
    {.kind = Kind::Prompt, .name = "?LOC:SALDO:Prompt", .text = "Saldo : ", .parent = kG},
    {.kind = Kind::String, .name = "?LOC:SALDO", .use = "LOC:SALDO", .picture = "@n10.2", .parent = kG},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Cantidad a Devolver", .controls = kControls};

// Rounds to two decimals so binary residue does not decide a comparison: 0.1 + 0.2 is slightly
// above 0.3 as a double, but both become 0.3 here.
double cents(double value) { return std::round(value * 100) / 100; }

class FrmPAFDDEVWindow : public RequestItemForm {
 public:
  FrmPAFDDEVWindow(ui::Window& window, ItemFormLocals& loc) : RequestItemForm("FrmPAFDDEV", window, loc) {
    SecureControls({"?PAFD:LOTENROINTERNO", "?CallLookup", "?PAFD:Q_P_APROB_D", "?PAFD:Q_P_APROB_T", "?OK",
                    "?Cancel", "?Help"});
    procedures = {&tova1::BRWARTL};
  }

  Level TakeAccepted() override {
    // The lot is handled first for whichever control was accepted. A lot that is not accepted
    // therefore also stops "?OK" before the quantity is looked at.
    if (takeLot() != Level::Benign) return Level::Notify;
    // Notify keeps the base class from handling the button, so a refused quantity does not
    // complete the form.
    if (fieldIs("?OK") && quantityAccepted() != Level::Benign) return Level::Notify;
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "PAF"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.WDUM, &access.SAI, &access.ARTL, &access.SAIL, &access.BDG,
                                    &access.UNC}) {
      OpenTable(*table);
    }
  }

  Level BeforeOpen() override {
    // The base step comes first and can stop the opening; the title is then chosen by the request,
    // which tells viewing from editing.
    if (RequestItemForm::BeforeOpen() != Level::Benign) return Level::Fatal;
    window().setTitle(request == ui::Request::View ? "View Record" : "Cantidad a Devolver");
    return Level::Benign;
  }

  // The request's period holds while the form is open, so the lot list sees
  // it; the whole delivered quantity is proposed.
  Level AfterOpen() override {
    holdPeriodOf(b_.PAF.F_PEDIDO);
    // The lot starts disabled and is enabled further down only when the article's INDLOTE is 1, so
    // an article without lots cannot be given one.
    setLotUsable(false);
    // Without its article the form has no description, lot switch or stock levels to work with, so
    // Fatal stops the opening.
    if (!readArticle(warehouse(), b_.PAFD.ARTICULO.str())) {
      ui::message("Articulo no encontrado", "ATENCION", ui::Icon::Stop);
      return Level::Fatal;
    }
    showBalanceDue();
    if (b_.ART.INDLOTE == 1) setLotUsable(true);
    // This replaces whatever quantity the buffer held: an item with 7 delivered opens proposing 7,
    // and the person lowers it for a partial return.
    b_.PAFD.Q_P_APROB_D = b_.PAFD.Q_P_APROB_T;
    window().display();
    return Level::Benign;
  }

 private:
  // Not more than was delivered, at two decimals.
  Level quantityAccepted() {
    const qb40::PAFDRecord& item = qb40::buffers().PAFD;
    // Equal amounts pass, so the whole delivery can be returned. With 7 delivered, 7.01 is refused
    // and the focus goes back to the quantity.
    if (cents(item.Q_P_APROB_D) > cents(item.Q_P_APROB_T)) {
      ui::message("Mayor cantidad que Cantidad a Devolver", {}, ui::Icon::Stop);
      window().select("?PAFD:Q_P_APROB_D");
      return Level::Notify;
    }
    // The notice only informs; the quantity has already passed and is accepted whether or not a
    // message appears.
    replenishmentWarning();
    window().display();
    return Level::Benign;
  }

  // The article's stock after the return (its delivering warehouse, today's
  // period, the item's classifiers and lot) against its level.
  void replenishmentWarning() {
    qb40::Buffers& b = qb40::buffers();
    // The switch is stored as text. Blank or non-numeric text reads as 0 in atof and turns the
    // notice off.
    if (std::atof(trim(b.VSS.AVISOREPOSICION.str()).c_str()) <= 0) return;
    // The reads below work through the shared buffers, so the item being edited and the article on
    // display are copied first.
    const qb40::PAFDRecord item = b.PAFD;
    const qb40::ARTRecord kept = b.ART;
    const std::string place = warehouse();
    readWarehouse(place);
    readArticle(place, item.ARTICULO.str());
    // The freshly read article is kept apart, because the ART buffer is restored before its levels
    // are compared.
    const qb40::ARTRecord article = b.ART;
    const double factor = readFactor(place, article.UND.str(), item.UNDCIAL.str());
    // The returned quantity is in the item's unit and is converted before being added to the
    // stock. With a factor of 12, returning 2 to a stock of 10 gives 10 + 2 * 12 = 34.
    const double after = lotStock(item, place, clip(item.LOTENROINTERNO.str())) + item.Q_P_APROB_D * factor;
    // Both records go back before any message, so the window keeps showing the item as the person
    // edited it.
    b.ART = kept;
    b.PAFD = item;
    const bool reorder = upper(clip(article.TIPO_REPOSICION.str())) == "R";
    // Type "R" articles are measured against their reorder point, the others against their minimum
    // stock.
    const double level = reorder ? article.PUNTO_REORDEN : article.STOCK_MINIMO;
    // The level counts only if it lies below NIVEL_SUPERIOR. With a level of 50, an upper level of
    // 100 and 34 after the return, the notice appears; with an upper level of 40 it does not, and
    // a stock of exactly 50 is also silent.
    if (!(level < article.NIVEL_SUPERIOR && level > after)) return;
    ui::message("Articulo " + item.ARTICULO.str() + (reorder ? " Por Debajo de ROP " : " Por Debajo de Minimo ") +
                    numberText(level),
                "Aviso de Reposicion", ui::Icon::Exclamation);
  }
};

void runFrmPAFDDEV() { runItemForm<FrmPAFDDEVWindow>(kWindow); }

const frame::Export kFrmPAFDDEV{frame::ProcedureName("FrmPAFDDEV"), &runFrmPAFDDEV, "Cantidad a Devolver",
                                "Despachos", "PAFD"};

}  // namespace

void FrmPAFDDEV() { runFrmPAFDDEV(); }

}  // namespace velt1::dispatch
