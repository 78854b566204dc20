/*
 * Changes the warehouse that delivers one request item. Opening reads the article in the user's
 * current warehouse and remembers its company and code. Each warehouse typed or picked from the
 * list is then tested by looking for an ART row with that company, that code and the new
 * warehouse. The ART buffer serves as search key, as result and as the source of the description
 * shown, so the methods save it and put it back when a search or a choice fails.
 */
#include "dispatch/FrmPAFDbdg.h"

#include <string>

#include "dispatch/request_item_form.h"
#include "frame/exports.h"
#include "frame/library.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "transactions/ExistART.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kG = "?Tab:1";

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "Bodega :", .parent = kG},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud :", .parent = kG},
    {.kind = Kind::String, .use = "PAF:PEDIDO", .picture = "@s16", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "Item :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ITEM_P", .picture = "@s4", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ARTICULO:Prompt", .text = "Articulo :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ARTICULO", .picture = "@s16", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s80", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_SOLICITA:Prompt", .text = "Cantidad Solicitada :", .parent = kG},
    {.kind = Kind::Entry,
     .use = "PAFD:Q_P_SOLICITA",
     .picture = "@n-12.2",
     .tip = "Cantidad Solicitada en el Pedido",
     .flags = ui::kReadOnly,
     .parent = kG},
    {.kind = Kind::Prompt, .name = "?LOC:SALDO:Prompt", .text = "Saldo :", .parent = kG},
    {.kind = Kind::String, .use = "LOC:SALDO", .picture = "@n-12.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:BODEGAENTREGA:Prompt", .text = "Bodega de Entrega :", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:BODEGAENTREGA", .picture = "@s2", .tip = "Código de la Bodega", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = kG},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Cambiar Bodega", .controls = kControls};

// The position in the procedures list, counted from 1, that Run takes; here it stands for
// ExistART. Adding an entry before it would change this number.
constexpr unsigned short kWarehouses = 1;

class FrmPAFDbdgWindow : public RequestItemForm {
 public:
  FrmPAFDbdgWindow(ui::Window& window, ItemFormLocals& loc) : RequestItemForm("FrmPAFDbdg", window, loc) {
    SecureControls({"?PAFD:Q_P_SOLICITA", "?PAFD:BODEGAENTREGA", "?CallLookup", "?OK", "?Cancel", "?Help"});
    // Each pair joins a control to its column by name, for example "?PAFD:ITEM_P" to "ITEM_P", so
    // the columns listed here must match the uses in kControls.
    for (const char* column : {"ITEM_P", "ARTICULO", "Q_P_SOLICITA", "BODEGAENTREGA"}) {
      AddHistoryField(std::string("?PAFD:") + column, column);
    }
    procedures = {&transactions::ExistART};
  }

  Level TakeAccepted() override {
    // The typed warehouse is settled entirely by warehouseEntered, whose level goes straight back.
    // The lookup button below has no level of its own and continues into the frame's handling.
    if (fieldIs("?PAFD:BODEGAENTREGA")) return warehouseEntered();
    if (fieldIs("?CallLookup")) warehousePressed();
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("ART");
    OpenRelated("PAF");
    for (db::TableManager* table : {&access.SAI, &access.ARTL, &access.SAIL, &access.BDG}) OpenTable(*table);
  }

  Level AfterOpen() override {
    holdPeriodOf(b_.PAF.F_PEDIDO);
    // The article is first read in the user's warehouse, not in the delivery warehouse, which may
    // be blank. Without that row the form ends.
    if (!readItem(clip(GLO::BODEGA.get().str()))) {
      ui::message("Articulo no encontrado", {}, ui::Icon::Question);
      return Level::Fatal;
    }
    // Kept apart from the buffer because the list and the row tests overwrite ART; the later
    // searches build their keys from these two values.
    company_ = b_.ART.COMPANIA.str();
    article_ = b_.ART.ARTICULO.str();
    showBalanceDue();
    window().setTitle(request == ui::Request::View ? "View Record" : "Cantidad A Entregar");
    window().display();
    return Level::Benign;
  }

 private:
  // Builds the key from the user's company, since company_ is still empty at this point; it is
  // filled from the row this read finds.
  bool readItem(std::string_view warehouse) {
    b_.ART.COMPANIA = clip(GLO::CIAUSR.get().str());
    b_.ART.BODEGA = warehouse;
    b_.ART.ARTICULO = b_.PAFD.ARTICULO.str();
    return qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign;
  }

  // The article's row in `warehouse`, read into the ART buffer; when it has
  // none the buffer is left as it was.
  bool registeredIn(std::string_view warehouse) {
    // The whole record is saved before its key fields are overwritten, so a failed search leaves
    // no mixture of new key and old description. After a successful one ART holds the row of the
    // new warehouse.
    const qb40::ARTRecord before = b_.ART;
    b_.ART.COMPANIA = company_;
    b_.ART.BODEGA = warehouse;
    b_.ART.ARTICULO = article_;
    if (qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign) return true;
    b_.ART = before;
    return false;
  }

  // The stock list with the select request; a warehouse chosen there is
  // tested like a typed one, since the list may name one where the article
  // has no row. True when the field took a registered warehouse.
  bool chooseWarehouse() {
    // The typed value goes into the ART key before the list runs, while the field itself keeps it
    // until a choice has passed the test.
    const std::string typed = b_.PAFD.BODEGAENTREGA.str();
    const qb40::ARTRecord before = b_.ART;
    b_.ART.COMPANIA = company_;
    b_.ART.ARTICULO = article_;
    b_.ART.BODEGA = typed;
    if (Run(kWarehouses, ui::Request::Select) != ui::Response::Completed) {
      b_.ART = before;
      return false;
    }
    // The choice has to be copied out before ART is restored, because the next line overwrites the
    // row the list left there.
    const std::string chosen = clip(b_.ART.BODEGA.str());
    b_.ART = before;
    // A completed list can still end without a change: with no warehouse in the row, or with one
    // where the article has no row, the field keeps what it had.
    if (chosen.empty() || !registeredIn(chosen)) return false;
    b_.PAFD.BODEGAENTREGA = chosen;
    return true;
  }

  // Accepts a blank warehouse, then a registered one, and otherwise falls back on the list. Typing
  // "07" with no row there and picking "02", which has one, puts "02" in the field and returns
  // Benign. Leaving the list without a choice keeps "07", selects the field again and returns
  // Notify.
  Level warehouseEntered() {
    const std::string typed = clip(b_.PAFD.BODEGAENTREGA.str());
    // The order matters: a blank must pass before the row test, and the list opens only when both
    // earlier conditions fail.
    if (typed.empty() || registeredIn(typed) || chooseWarehouse()) {
      Reset();
      return Level::Benign;
    }
    Reset();
    window().select("?PAFD:BODEGAENTREGA");
    return Level::Notify;
  }

  // Opens the list whatever the field holds, even a registered warehouse, and returns to the field
  // when nothing was taken. The window is refreshed in both cases.
  void warehousePressed() {
    if (!chooseWarehouse()) window().select("?PAFD:BODEGAENTREGA");
    Reset(true);
  }

  // Both are filled in AfterOpen, so registeredIn and chooseWarehouse depend on the form having
  // opened.
  std::string company_;
  std::string article_;
};

void runFrmPAFDbdg() { runItemForm<FrmPAFDbdgWindow>(kWindow); }

const frame::Export kFrmPAFDbdg{frame::ProcedureName("FrmPAFDbdg"), &runFrmPAFDbdg, "Cambiar Bodega", "Despachos",
                                "PAFD"};

}  // namespace

void FrmPAFDbdg() { runFrmPAFDbdg(); }

}  // namespace velt1::dispatch
