/*
 * Lists the items of a warehouse within a range of codes and shows what each consumed, in quantity
 * and value, between two periods. The figures are not read from the item table: they are asked of
 * a database function while each row is being filled, and pass to the list through a small shared
 * Locals object. Company, warehouse, item range, grouping and periods come from globals, which
 * must be set before the window opens. The list has to be attached to the window before it runs.
 */
#include "transactions/SlcArtComsumo.h"

#include <string>

#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"

namespace velt1::transactions {
namespace {

using Kind = ui::ControlKind;

// Matched by position with the first seven AddField calls in SetupBrowses, so the two Comsumos
// columns take the computed quantity and value. The three fields added after MARCA have no column.
constexpr ui::ListColumnDef kColumns[] = {
    {.header = "Articulo", .picture = "@s16", .units = 64},
    {.header = "Descripción", .picture = "@s60", .units = 120},
    {.header = "Cantidad", .picture = "@n-15.2", .group = "Comsumos", .units = 60},
    {.header = "Valor", .picture = "@n-15.2", .group = "Comsumos", .units = 60},
    {.header = "Presentacion", .picture = "@s40", .units = 116},
    {.header = "Tipo", .picture = "@s10", .units = 40},
    {.header = "Marca", .picture = "@s15", .units = 60},
};

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Articulo", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?ART:ARTICULO:Prompt", .text = "&Articulo :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "ART:ARTICULO", .picture = "@s16", .parent = "?Tab:1"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por Descripción", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?ART:DESCRIPCION:Prompt", .text = "&Descripción:", .parent = "?Tab:2"},
    {.kind = Kind::Entry, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = "?Tab:2"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kColumns, .rows = 12},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Comsumo de Articulos", .controls = kControls};

// Working values of the row being filled, overwritten for each one. They are bound to list columns
// and to window names, so the object must outlive both the window and the list.
struct Locals {
  double quantity = 0;
  double value = 0;
  Text<10> type;
};

// Accepts a shared global of any text length, as long as its value offers str().
template <class T>
std::string clipped(const Shared<T>& global) {
  return clip(global.get().str());
}

// Each row asks the consumption function for its quantity and its value.
class ConsumptionList : public ui::BrowseClass {
 public:
  ConsumptionList(ui::WindowManager& manager, Locals& locals)
      : BrowseClass(manager, "?Browse:1", qb40::managers().ART), locals_(locals) {}

  // Fills the three computed values first and calls the base class last, because the row's columns
  // are bound to them; the other way round a row would show the figures of the one filled before
  // it.
  void SetQueueRecord(ui::BrowseRow& row) override {
    const qb40::ARTRecord& item = qb40::buffers().ART;
    const std::string type = item.TIPO.str();
    // A code other than U or C, a blank one included, reads "Indefinido".
    locals_.type = type == "U" ? "Unico" : type == "C" ? "Compuesto" : "Indefinido";
    const std::string warehouse = clipped(GLO::BODEGA);
    const std::string grouping = clipped(GLO::AGRUPACION);
    const std::string startYear = clipped(GLO::ANO);
    const std::string startMonth = clipped(GLO::MES);
    const std::string endYear = clipped(GLO::ANO_F);
    const std::string endMonth = clipped(GLO::MES_F);
    // The two calls differ only in the last argument: "C" returns the quantity and "V" the value.
    // Each row filled therefore costs two calls, and any change to the period or grouping
    // arguments has to be made in both.
    locals_.quantity = drom::OCONSUMO(warehouse, item.ARTICULO.str(), grouping, startYear, startMonth, endYear,
                                      endMonth, "UNICO", "C");
    locals_.value = drom::OCONSUMO(warehouse, item.ARTICULO.str(), grouping, startYear, startMonth, endYear,
                                   endMonth, "UNICO", "V");
    BrowseClass::SetQueueRecord(row);
  }

 private:
  Locals& locals_;
};

// Refers to the list and the locals without owning them. The list pointer is null until attach()
// is called, and both BeforeOpen and SetupBrowses use it unchecked.
class SlcArtComsumoWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  SlcArtComsumoWindow(ui::Window& window, Locals& locals) : ProcedureWindow("SlcArtComsumo", window), locals_(locals) {
    SecureControls({"?Select:2", "?ART:ARTICULO", "?ART:DESCRIPCION", "?Close", "?Help"});
  }

  // The list sorts by its tabs only, so it takes no column-header sort.
  void attach(ConsumptionList& items) { items_ = &items; }

  // Closing by ?Close answers cancelled; the event then goes on to the base class like any other.
  Level TakeAccepted() override {
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override { OpenRelated("ART"); }

  Level BeforeOpen() override {
    qb40::Buffers& b = qb40::buffers();
    b.ART.COMPANIA = clipped(GLO::CIAUSR);
    b.ART.BODEGA = clipped(GLO::BODEGA);
    // The select button is connected here because attach() just stores the pointer and registers
    // nothing.
    items_->SetSelectButton("?Select:2");
    return Level::Benign;
  }

  void SetupBrowses() override {
    ConsumptionList& items = *items_;
    const std::string company = clipped(GLO::CIAUSR);
    const std::string warehouse = clipped(GLO::BODEGA);
    // Each order carries its own ranges and locator, so the company and warehouse limits are
    // repeated for the second tab. An order added later needs them too.
    items.AddSortOrder("ARTLLAVE", "?Tab:1");
    items.AddRange("COMPANIA", db::Value{company});
    items.AddRange("BODEGA", db::Value{warehouse});
    items.AddLocator(ui::LocatorKind::Entry, "?ART:ARTICULO");
    items.AddSortOrder("ARTLLAVE5", "?Tab:2");
    items.AddRange("COMPANIA", db::Value{company});
    items.AddRange("BODEGA", db::Value{warehouse});
    items.AddLocator(ui::LocatorKind::Entry, "?ART:DESCRIPCION");
    // Keeps the item codes from GLO::ART_I to GLO::ART_F with both ends included, on top of the
    // company and warehouse ranges. FNSQLFMT turns each bound into an SQL literal.
    items.SetFilter(frame::joinConditions({"ARTICULO >= " + drom::FNSQLFMT(clipped(GLO::ART_I)),
                                           "ARTICULO <= " + drom::FNSQLFMT(clipped(GLO::ART_F))}));
    items.AddField("ARTICULO");
    items.AddField("DESCRIPCION");
    // Third and fourth fields, bound to the shared locals instead of a table column; their
    // position puts them under Cantidad and Valor.
    items.AddField(ui::Binding(locals_.quantity));
    items.AddField(ui::Binding(locals_.value));
    items.AddField("PRESENTACION");
    items.AddField(ui::Binding(locals_.type));
    items.AddField("MARCA");
    items.AddField("CNSART");
    items.AddField("COMPANIA");
    items.AddField("BODEGA");
  }

 private:
  Locals& locals_;
  ConsumptionList* items_ = nullptr;
};

// The locals are declared first so that they are destroyed last, after the list, the manager and
// the window that refer to them. attach() has to come before Run().
void runSlcArtComsumo() {
  frame::runProcedure([] {
    Locals locals;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(qb40::managers().ART)
                                   .local("LOC:Q_COMSUMO", locals.quantity)
                                   .local("LOC:V_COMSUMO", locals.value)
                                   .local("LOC:TIPO", locals.type));
    SlcArtComsumoWindow manager(window, locals);
    ConsumptionList items(manager, locals);
    manager.attach(items);
    manager.Run();
  });
}

const frame::Export kSlcArtComsumo{frame::ProcedureName("SlcArtComsumo"), &runSlcArtComsumo,
                                   "Comsumo de Articulos", "Inventarios"};

}  // namespace

void SlcArtComsumo() { runSlcArtComsumo(); }

}  // namespace velt1::transactions
