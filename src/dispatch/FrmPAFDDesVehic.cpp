/*
 * Takes the quantity to deliver of one request item and, when the article is managed by lots, the
 * item's lot. Opening reads the article, shows the balance due and settles whether lots apply.
 * From then on TakeAccepted handles the lot first, the quantity second, and then passes control to
 * the frame. The quantity goes through its tests in a fixed order, and "?OK" stays off until the
 * last one passes. Item, article and request live in the shared qb40 buffers, so the reads must
 * come before the lines that use their fields.
 */
#include "dispatch/FrmPAFDDesVehic.h"


#include <string>
#include <vector>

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
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kG = "?Tab:1";

// An entry without a name is addressed by "?" followed by its use, as "?PAFD:Q_P_APROB_P" is in
// the code below. Renaming a use therefore also means changing the strings that select, disable or
// secure that control.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "Bodega :", .parent = kG},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "Item :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ITEM_P", .picture = "@n04", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ARTICULO", .picture = "@s16", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s80", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud :", .parent = kG},
    {.kind = Kind::String, .use = "PAF:PEDIDO", .picture = "@s16", .parent = kG},
    {.kind = Kind::Prompt, .name = "?Articulo:Prompt", .text = "Articulo :  ", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:LOTENROINTERNO:Prompt", .text = "Lote de Control :", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:LOTENROINTERNO", .picture = "@s40", .tip = "Lote", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_SOLICITA:Prompt", .text = "Cantidad Solicitada :", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:Q_P_SOLICITA", .picture = "@n14.2", .tip = "Cantidad Solicitada en el Pedido",
     .flags = ui::kReadOnly, .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_P:Prompt", .text = "&Cantidad  A entregar :", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:Q_P_APROB_P", .picture = "@n14.2", .tip = "Cantidad Aprobada Parcial",
     .parent = kG},
    {.kind = Kind::Prompt, .name = "?LOC:SALDO:Prompt", .text = "Saldo :", .parent = kG},
    {.kind = Kind::String, .name = "?LOC:SALDO", .use = "LOC:SALDO", .picture = "@n14.2", .parent = kG},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Cantidad a Entregar", .controls = kControls};

std::string plain(double value) { return numberText(value); }

class FrmPAFDDesVehicWindow : public RequestItemForm {
 public:
  FrmPAFDDesVehicWindow(ui::Window& window, ItemFormLocals& loc)
      : RequestItemForm("FrmPAFDDesVehic", window, loc) {
    SecureControls({"?PAFD:LOTENROINTERNO", "?CallLookup", "?PAFD:Q_P_SOLICITA", "?PAFD:Q_P_APROB_P", "?OK",
                    "?Cancel", "?Help"});
    // This assignment runs after the base constructor, so it replaces a list the base may have
    // set.
    procedures = {&tova1::BRWARTLQOR};
  }

  Level TakeAccepted() override {
    // A refused lot ends the handling here, so the quantity is not tested against a lot that was
    // not taken.
    if (takeLot() != Level::Benign) return Level::Notify;
    if (fieldIs("?PAFD:Q_P_APROB_P") && quantityAccepted() != Level::Benign) return Level::Notify;
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "PAF", "UNC"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.SAI, &access.ARTL, &access.SAIL, &access.BDG}) OpenTable(*table);
  }

  Level BeforeOpen() override {
    if (RequestItemForm::BeforeOpen() != Level::Benign) return Level::Fatal;
    // This replaces the title given in kWindow, so a change of caption belongs here.
    window().setTitle(request == ui::Request::View ? "View Record" : "Cantidad A Entregar");
    return Level::Benign;
  }

  // The request's period holds while the form is open, so the lot lookup
  // sees it; the article decides whether the lot is asked for.
  Level AfterOpen() override {
    holdPeriodOf(b_.PAF.F_PEDIDO);
    // The lot is switched off before the article is read, and it stays off for an article without
    // lots.
    setLotUsable(false);
    // Without the article row there is neither a unit to convert by nor a lot indicator to go by,
    // so Fatal ends the form.
    if (!readArticle(warehouse(), b_.PAFD.ARTICULO.str())) {
      ui::message("Articulo no encontrado", {}, ui::Icon::Stop);
      return Level::Fatal;
    }
    showBalanceDue();
    byLot_ = b_.ART.INDLOTE == 1;
    if (byLot_) setLotUsable(true);
    window().display();
    return Level::Benign;
  }

 private:
  // Reports a failed test and puts the cursor back on the quantity. The caller has already
  // disabled "?OK" and returns this Notify at once, so the button stays off until a later quantity
  // passes.
  Level refuse(const std::string& text, std::string_view caption) {
    ui::message(text, caption, ui::Icon::Stop);
    window().select("?PAFD:Q_P_APROB_P");
    return Level::Notify;
  }

  // The balance due, the stock of the line's combination (its lots summed)
  // against the line quantity in whole units, and for a lot article the
  // stock of its lots and the requested quantity. "Aceptar" is on only
  // once they pass.
  Level quantityAccepted() {
    qb40::Buffers& b = qb40::buffers();
    ui::Window& w = window();
    // Switched off before the first test, so each early return below leaves it off, even when an
    // earlier quantity had passed.
    w.disable("?OK");
    // A copy of the whole record, so the figures tested stay the same while the reads below work
    // on the shared buffers.
    const qb40::PAFDRecord item = b.PAFD;
    // With 100 requested and 40 already delivered the balance is 60: a quantity of 60 passes and
    // 61 is refused.
    if (item.Q_P_APROB_P > item.Q_P_SOLICITA - item.Q_P_APROB_T) {
      return refuse("Mayor cantidad que saldo por entregar", {});
    }
    const std::string place = warehouse();
    readWarehouse(place);
    // The article has to be read before the next line takes its unit, ART.UND, to find the factor
    // against the item's UNDCIAL.
    readArticle(place, item.ARTICULO.str());
    const double factor = readFactor(place, b.ART.UND.str(), item.UNDCIAL.str());
    // The stock tests use this converted quantity. The balance test above and the comparison with
    // the requested quantity below use the figure as it was entered.
    const double quantity = lineQuantity(factor, item.Q_P_APROB_P);
    const double stock = itemStock(item, place);
    if (quantity > stock) return refuse(" Existencia DISPONIBLE EN BODEGA Excede " + plain(stock), " Revise ");
    if (byLot_) {
      // The lots are read before the requested quantity is compared, so a failure in reading them
      // is reported even when the next test refuses the entry.
      const double lots = lotsStock(item, place, quantity);
      // A lot article must be delivered in full: with 100 requested, 60 is refused here although a
      // balance of 60 would let it through the first test.
      if (item.Q_P_APROB_P != item.Q_P_SOLICITA) {
        return refuse("Cantidad a Despachar " + plain(item.Q_P_APROB_P) + " Diferente a la Cantidad Solicitada " +
                          plain(item.Q_P_SOLICITA),
                      " Revise ");
      }
      if (lots < quantity) {
        return refuse("Cantidad a Entregar " + plain(quantity) + " Mayor que Existencia en Lotes " + plain(lots),
                      " Revise ");
      }
    }
    w.enable("?OK");
    w.display();
    return Level::Benign;
  }

  // The lots' stock, lowest lot first, up to the first that covers the
  // quantity. A failed read of the lots is reported as the table's own
  // statement (none read) or its next row reports it; the lots read before
  // it count.
  double lotsStock(const qb40::PAFDRecord& item, const std::string& place, double quantity) {
    std::vector<std::string> lots;
    // The failure does not stop the sum: the lots already collected are still added up, and with
    // none the result is 0, which refuses a quantity above zero.
    if (const db::DbError failed = readLots(place, item.ARTICULO.str(), lots); !failed.ok()) {
      if (ui::ErrorClass* errors = ui::threadErrors()) {
        errors->TakeDatabaseError(qb40::managers().ARTL.table(), lots.empty() ? "sql" : "next", failed);
      }
    }
    double sum = 0;
    for (const std::string& lot : lots) {
      sum += lotStock(item, place, lot);
      // For a quantity of 15 and lots holding 8, 5 and 9, the sum goes 8, 13, 22 and stops; a
      // fourth lot would not be read. The result is thus the full total only when it falls short,
      // which is the case in which the caller prints it.
      if (sum >= quantity) break;
    }
    return sum;
  }

  // Set once in AfterOpen from the article's INDLOTE and read by quantityAccepted; a value other
  // than 1 leaves the lot tests out.
  bool byLot_ = false;
};

void runFrmPAFDDesVehic() { runItemForm<FrmPAFDDesVehicWindow>(kWindow); }

const frame::Export kFrmPAFDDesVehic{frame::ProcedureName("FrmPAFDDesVehic"), &runFrmPAFDDesVehic,
                                     "Cantidad a Entregar", "Despachos", "PAFD"};

}  // namespace

void FrmPAFDDesVehic() { runFrmPAFDDesVehic(); }

}  // namespace velt1::dispatch
