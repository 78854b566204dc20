/*
 * Joins two lists in one window: the items are ranged on the CNSCTZ of the header list, so the
 * highlighted quotation decides what the second list holds. runBrwCTZv builds the window, the
 * manager and both browses, and attach has to hand the browses over before Run, because
 * SetupBrowses, AfterRun and print reach them through pointers. The edit buttons run the forms
 * listed in procedures, and AfterRun then recomputes the totals of the quotation. This window and
 * its forms share the global record buffers, so the CTZ buffer tells them which quotation is
 * meant.
 */
#include "pricing/BrwCTZv.h"

#include "frame/exports.h"
#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "pricing/FrmCTZI.h"
#include "pricing/FrmCTZv.h"
#include "pricing/RptCTZ.h"
#include "pricing/quotation_totals.h"
#include "requests/request_globals.h"

namespace velt1::pricing {
namespace {

using Kind = ui::ControlKind;

// Column by column this follows the order of the AddField calls in SetupBrowses, so a column added
// or moved here needs the same change there. "Nro de Personas" is fed by TASA_MORA, which holds
// the number of persons in this module.
constexpr ui::ListColumnDef kHeaderColumns[] = {
    {.header = "Bodega", .picture = "@s2"},
    {.header = "Nro Cotización", .picture = "@n09"},
    {.header = "Cliente", .picture = "@s20"},
    {.header = "Vendedor", .picture = "@s20"},
    {.header = "Fecha", .picture = "@d6."},
    {.header = "Descuento (%)", .picture = "@n5.1"},
    {.header = "Nro de Personas", .picture = "@n5.1"},
    {.header = "Cotización", .picture = "@n-15.2", .group = "Totales"},
    {.header = "Menos Descuento", .picture = "@n-15.2", .group = "Totales"},
    {.header = "Por Persona", .picture = "@n-15.2", .group = "Totales"},
};

// "Precio" is fed by Q_OFRECIDA and "Valor Unitario" by PCIO_UNT_OFR, which the item form stores
// as price times quantity: 3 units at 20.00 show 60.00 in the last column.
constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Item", .picture = "@n04"},
    {.header = "Articulo", .picture = "@s16"},
    {.header = "Descripcion", .picture = "@s60"},
    {.header = "Cantidad", .picture = "@n12.2"},
    {.header = "Precio", .picture = "@n12.2"},
    {.header = "Valor Unitario", .picture = "@n13.2"},
};

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::List, .name = "?Browse:1", .columns = kHeaderColumns, .rows = 8},
    {.kind = Kind::Button, .name = "?Insert", .text = "&Insertar"},
    {.kind = Kind::Button, .name = "?Change", .text = "&Cambiar"},
    {.kind = Kind::Button, .name = "?Delete", .text = "&Borrar"},
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Nro Cotización", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .text = "Nro Cotización :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZ:NRO_CTZ", .picture = "@s16", .tip = "Número de la Cotización",
     .parent = "?Tab:1"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por Vendedor", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .text = "Vendedor :", .parent = "?Tab:2"},
    {.kind = Kind::Entry, .use = "CTZ:COMPRADOR", .picture = "@s20", .tip = "Codigo del Comprador Autorizado",
     .parent = "?Tab:2"},
    {.kind = Kind::Tab, .name = "?Tab:3", .text = "Por Cliente", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .text = "Cliente :", .parent = "?Tab:3"},
    {.kind = Kind::Entry, .use = "CTZ:IDTERCERO", .picture = "@s20", .tip = "Código del Proveedor",
     .parent = "?Tab:3"},
    {.kind = Kind::Sheet, .name = "?Sheet2"},
    {.kind = Kind::Tab, .name = "?Tab:4", .text = "Items de Cotización", .parent = "?Sheet2"},
    {.kind = Kind::Prompt, .text = "Total Cotización :", .parent = "?Tab:4"},
    {.kind = Kind::String, .use = "CTZ:TOTAL_CTZ", .picture = "@n-15.2", .parent = "?Tab:4"},
    {.kind = Kind::Prompt, .text = "Total menos Descuento :", .parent = "?Tab:4"},
    {.kind = Kind::String, .use = "CTZ:TOTAL_DESC", .picture = "@n-15.2", .parent = "?Tab:4"},
    {.kind = Kind::Prompt, .text = "Total por Persona :", .parent = "?Tab:4"},
    {.kind = Kind::String, .use = "CTZ:TOTAL_PERS", .picture = "@n-15.2", .parent = "?Tab:4"},
    {.kind = Kind::List, .name = "?Browse:2", .parent = "?Tab:4", .columns = kItemColumns, .rows = 8},
    {.kind = Kind::Button, .name = "?Insert:2", .text = "&Insertar", .parent = "?Tab:4"},
    {.kind = Kind::Button, .name = "?Change:2", .text = "&Cambiar", .parent = "?Tab:4"},
    {.kind = Kind::Button, .name = "?Delete:2", .text = "&Borrar", .parent = "?Tab:4"},
    {.kind = Kind::Button, .name = "?Imprimir", .text = "Imprimir", .parent = "?Tab:4"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Cotizaciones de Ventas", .controls = kControls};

// Positions, counted from 1, in the procedures list set by the constructor; attach gives them to
// the browses and AfterRun gets them back, so the two lists have to stay in step.
enum Procedure : unsigned short { kHeaderForm = 1, kItemForm = 2 };

struct Locals {
  Text<20> compania;  // the user's company, the range of every order
};

class BrwCTZvWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  BrwCTZvWindow(ui::Window& window, Locals& loc) : ProcedureWindow("BrwCTZv", window), loc_(loc) {
    SecureControls({"?Insert", "?Change", "?Delete", "?Insert:2", "?Change:2", "?Delete:2", "?Imprimir",
                    "?CTZ:NRO_CTZ", "?CTZ:COMPRADOR", "?CTZ:IDTERCERO", "?Close", "?Help"});
    procedures = {&FrmCTZv, &FrmCTZI, nullptr};
  }

  void attach(ui::BrowseClass& headers, ui::BrowseClass& items) {
    headers_ = &headers;
    items_ = &items;
    AddBrowse(headers, {.insert = "?Insert", .change = "?Change", .remove = "?Delete", .procedure = kHeaderForm});
    AddBrowse(items, {.insert = "?Insert:2", .change = "?Change:2", .remove = "?Delete:2", .procedure = kItemForm});
  }

  Level TakeAccepted() override {
    // The base class handles the accepted control first, and its level is returned whatever the
    // two buttons below do.
    const Level level = ProcedureWindow::TakeAccepted();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    else if (fieldIs("?Imprimir")) print();
    return level;
  }

 protected:
  void OpenTables() override {
    OpenRelated("CTZ");
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.WDUM, &access.FPF}) OpenTable(*table);
  }

  Level BeforeOpen() override {
    // The ranges of the header list are bound to this clipped copy and not to the global itself.
    loc_.compania = clip(GLO::CIAUSR.get().str());
    return Level::Benign;
  }

  void SetupBrowses() override {
    struct Order {
      const char* key;
      const char* tab;
      const char* entry;
    };
    // Each order gets its own range and locator, so on every tab the list stays within the company
    // and is searched through the entry drawn on that tab.
    for (const Order& o : {Order{"CTZLLAVE2", "?Tab:1", "?CTZ:NRO_CTZ"}, Order{"CTZLLAVE1", "?Tab:2", "?CTZ:COMPRADOR"},
                           Order{"CTZLLAVE4", "?Tab:3", "?CTZ:IDTERCERO"}}) {
      headers_->AddSortOrder(o.key, o.tab);
      headers_->AddRange("COMPANIA", ui::Binding(loc_.compania));
      headers_->AddLocator(ui::LocatorKind::Entry, o.entry);
    }
    // Same order as kHeaderColumns: the first name fills the first column, and so on. Fields
    // without a column have to come after these ten.
    for (const char* column : {"BODEGA", "NRO_CTZ", "IDTERCERO", "COMPRADOR", "F_EMISION", "PORC_DSCTO", "TASA_MORA",
                               "TOTAL_CTZ", "TOTAL_DESC", "TOTAL_PERS"}) {
      headers_->AddField(column);
    }
    // Unseen: the key and the company of the row.
    headers_->AddField("CNSCTZ");
    headers_->AddField("COMPANIA");
    items_->AddSortOrder("CTZILLAVE");
    // This pair ties the lists together: only items whose CNSCTZ equals that of the header row are
    // listed.
    items_->AddRange(*headers_, ui::ColumnPairs{{"CNSCTZ", "CNSCTZ"}});
    // The items have no entry to type a search into, so the control name is left empty and the
    // locator works on the ITEM_CTZ column.
    items_->AddLocator(ui::LocatorKind::Step, {}, "ITEM_CTZ");
    // The six columns, then the key unseen.
    for (const char* column :
         {"ITEM_CTZ", "ARTICULO", "DESCRIPCION", "Q_COTIZ", "Q_OFRECIDA", "PCIO_UNT_OFR", "CNSCTZ"}) {
      items_->AddField(column);
    }
  }

  // The totals step, inside the form's posting: a failed sum or update
  // undoes what the form wrote, so the totals always match the items. (A
  // discount above 100 gives negative totals: they show with their sign.)
  void AfterRun(unsigned short number, ui::Request, ui::Response answer) override {
    // Both forms can change the totals: the header form through the discount or the number of
    // persons, the item form through the line values.
    if (number != kHeaderForm && number != kItemForm) return;
    if (answer != ui::Response::Completed) return;
    // The factors come from the CTZ buffer, the same one the header form edits, so a discount just
    // typed there enters the sum.
    const qb40::CTZRecord& header = qb40::buffers().CTZ;
    if (!RecalcularCotizacion(header.CNSCTZ.str(), header.PORC_DSCTO, header.TASA_MORA)) frame::failPosting();
    // The header form's list refreshes itself; after an item the headers
    // are read again for their new totals.
    if (number == kItemForm) headers_->refresh();
  }

 private:
  void print() {
    const qb40::CTZRecord& header = qb40::buffers().CTZ;
    // The button does nothing without a highlighted row or with a blank key; the buffer is looked
    // at only once a current row is known.
    if (headers_->current() == nullptr || clip(header.CNSCTZ.str()).empty()) return;
    // The report takes no arguments: key and totals travel in globals, which therefore have to be
    // set before the call. The totals are those stored in the header, not summed again here.
    GLO::CNSPAF = header.CNSCTZ.str();
    GLO::TOTALCTZ = header.TOTAL_CTZ;
    GLO::TOTALCTZD = header.TOTAL_DESC;
    GLO::CUOTACTZ = header.TOTAL_PERS;
    RptCTZ();
  }

  Locals& loc_;
  // Null until attach, and not owned: the browses are locals of runBrwCTZv. The methods that use
  // them do not test for null.
  ui::BrowseClass* headers_ = nullptr;
  ui::BrowseClass* items_ = nullptr;
};

void runBrwCTZv() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Declared ahead of the manager, which keeps a reference to it; locals are destroyed in
    // reverse order, so it outlives the manager.
    Locals loc;
    ui::Window window(kWindow, ui::Bindings().record(access.CTZ).record(access.CTZI));
    BrwCTZvWindow manager(window, loc);
    ui::BrowseClass headers(manager, "?Browse:1", access.CTZ);
    ui::BrowseClass items(manager, "?Browse:2", access.CTZI);
    manager.attach(headers, items);
    manager.Run();
  });
}

const frame::Export kBrwCTZv{frame::ProcedureName("BrwCTZv"), &runBrwCTZv, "Cotizaciones de Ventas",
                             "Precios y Cotizaciones"};

}  // namespace

// The exported entry and this plain call both lead to runBrwCTZv, so either way opens the same
// window.
void BrwCTZv() { runBrwCTZv(); }

}  // namespace velt1::pricing
