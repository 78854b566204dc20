/*
 * Shows the items of one warehouse in five search orders, with the period balances and price lines
 * of the highlighted item in two dependent lists. The item list drives the others through column
 * ranges, so moving its highlight changes what they select. Each list works on shared table
 * buffers, and values that are not stored columns are put in place just before the base class
 * fills a row. The lists are created after the window manager and must be attached to it before it
 * runs.
 */
#include "transactions/SlcARTSAI.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/exports.h"
#include "frame/procedure_name.h"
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

// The columns name no field: they are matched by position with the first twelve AddField calls on
// the item list in SetupBrowses. Inserting or moving a column here needs the same change there.
constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Artículo", .picture = "@s16"},
    {.header = "Descripción", .picture = "@s60"},
    {.header = "Presentacion", .picture = "@s40"},
    {.header = "Descripcion", .picture = "@s80", .group = "ALTERNAS"},
    {.header = "Identificacion", .picture = "@s20", .group = "ALTERNAS"},
    {.header = "Grupo", .picture = "@s20"},
    {.header = "Subgrupo", .picture = "@s20"},
    {.header = "Estante", .picture = "@s2"},
    {.header = "Tipo", .picture = "@s10"},
    {.header = "Fecha de Ultima Transaccion", .picture = "@d6."},
    {.header = "Peso Bruto", .picture = "@n9.3"},
    {.header = "Peso Neto", .picture = "@n9.3"},
};
constexpr int kColouredColumns = 5;  // the first five

// Matches by position the first six fields added to the balance list, ANO to COSTO. The four
// fields added after them have no column.
constexpr ui::ListColumnDef kBalanceColumns[] = {
    {.header = "Año", .picture = "@s4"},
    {.header = "Mes", .picture = "@s2"},
    {.header = "Cantidad Inicial", .picture = "@n-12.2"},
    {.header = "Existencia Periodo", .picture = "@n-12.2"},
    {.header = "Costo_Inicial", .picture = "@n-14.2"},
    {.header = "Costo Período", .picture = "@n-14.2"},
};

constexpr ui::ListColumnDef kPriceColumns[] = {
    {.header = "Lista", .picture = "@s2"},
    {.header = "Precio", .picture = "@n15.2"},
    {.header = "Articulo", .picture = "@s16"},
    {.header = "Descripcion", .picture = "@s60"},
    {.header = "CodigoUso", .picture = "@s20"},
    {.header = "Codigo Item", .picture = "@s20"},
    {.header = "compania", .picture = "@s2"},
    {.header = "Bodega", .picture = "@s2"},
    {.header = "CNSLIP", .picture = "@n-14"},
    {.header = "CNSRLP", .picture = "@n-14"},
};

// The entries have no name of their own. Elsewhere they are addressed by their use with a question
// mark in front, so ART:ARTICULO is reached as ?ART:ARTICULO. The tab names are used again in
// SetupBrowses to tie each tab to a sort order.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Descripción", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?ART:DESCRIPCION:Prompt", .text = "&Descripción:", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = "?Tab:1"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por Artículo", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?ART:ARTICULO:Prompt", .text = "&Artículo:", .parent = "?Tab:2"},
    {.kind = Kind::Entry, .use = "ART:ARTICULO", .picture = "@s16", .parent = "?Tab:2"},
    {.kind = Kind::Tab, .name = "?Tab:3", .text = "Por Presentacion", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?ART:PRESENTACION:Prompt", .text = "Presentacion :", .parent = "?Tab:3"},
    {.kind = Kind::Entry, .use = "ART:PRESENTACION", .picture = "@s80", .parent = "?Tab:3"},
    {.kind = Kind::Tab, .name = "?Tab:4", .text = "Por Descripcion Alterna", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?ART:DESCALTERNA:Prompt", .text = "Descripcion Alterna :", .parent = "?Tab:4"},
    {.kind = Kind::Entry, .use = "ART:DESCALTERNA", .picture = "@s80", .parent = "?Tab:4"},
    {.kind = Kind::Tab, .name = "?Tab:5", .text = "Por Identificacion Alterna", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?ART:IDALTERNA:Prompt", .text = "Identificacion Alterna :", .parent = "?Tab:5"},
    {.kind = Kind::Entry, .use = "ART:IDALTERNA", .picture = "@s20", .parent = "?Tab:5"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kItemColumns, .rows = 10},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar"},
    {.kind = Kind::Sheet, .name = "?BalanceSheet"},
    {.kind = Kind::Tab, .name = "?BalanceTab", .text = "Saldos Por Articulo", .parent = "?BalanceSheet"},
    {.kind = Kind::String, .use = "GLO:BODEGA", .picture = "@s2", .parent = "?BalanceTab"},
    {.kind = Kind::List, .name = "?Browse:4", .parent = "?BalanceTab", .columns = kBalanceColumns, .rows = 6},
    {.kind = Kind::Sheet, .name = "?PriceSheet"},
    {.kind = Kind::Tab, .name = "?PriceTab", .text = "Lista de Precios", .parent = "?PriceSheet"},
    {.kind = Kind::List, .name = "?Browse:6", .parent = "?PriceTab", .columns = kPriceColumns, .rows = 6},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Existencias de Artículos Por Bodega", .controls = kControls};

std::string company() { return clip(GLO::CIAUSR.get().str()); }
std::string warehouse() { return clip(GLO::BODEGA.get().str()); }

// The type of an item as the list names it.
std::string typeText(const std::string& type) {
  // The comparison is exact: any code other than a capital U or C, a blank one included, ends as
  // "Indefinido".
  if (type == "U") return "Unico";
  if (type == "C") return "Compuesto";
  return "Indefinido";
}

// Items of the warehouse; those the per-item setting marks are painted red
// on yellow.
class ItemList : public ui::BrowseClass {
 public:
  // Keeps a reference to the caller's text, which the window binds as the Tipo column, so that
  // text must outlive this list.
  ItemList(ui::WindowManager& manager, Text<10>& type)
      : BrowseClass(manager, "?Browse:1", qb40::managers().ART), type_(type) {}

  // The order matters: the type text is set before the base call because a column is bound to it,
  // and the colours are applied to the row's cells after that call.
  void SetQueueRecord(ui::BrowseRow& row) override {
    const qb40::ARTRecord& item = qb40::buffers().ART;
    type_ = typeText(item.TIPO.str());
    // The setting is looked up under the item's own code for each row filled, with "0" as the
    // default, so an item without a setting stays unpainted.
    const std::string setting = drom::LEERVGSD("Articulos", "ARTNOPOS", item.ARTICULO.str(),
                                               "Color para los articulos", "Numerica", "0", 0);
    // strtol gives 0 for blank or non-numeric text, which leaves the row unpainted as well.
    const long number = std::strtol(trim(setting).c_str(), nullptr, 10);
    // The switch is kept in one byte, as the setting has always been read.
    const auto colour = static_cast<std::uint8_t>(number);
    BrowseClass::SetQueueRecord(row);
    // Any nonzero byte marks the row; the number does not choose a colour. So 1 and 257 both mark
    // it (257 keeps the low byte 1), while 256 becomes 0 and does not.
    if (colour == 0) return;
    // The selected pair is the normal pair swapped, yellow on red, so a marked row still stands
    // out under the highlight.
    const ui::CellColours marked{.text = ui::rgb(255, 0, 0),
                                 .background = ui::rgb(255, 255, 0),
                                 .selectedText = ui::rgb(255, 255, 0),
                                 .selectedBackground = ui::rgb(255, 0, 0)};
    // Both limits are needed: the size check guards a row with fewer cells, and the constant stops
    // the paint after the alternate identification.
    for (std::size_t i = 0; i < row.cells.size() && i < kColouredColumns; ++i) row.cells[i].colours = marked;
  }

 private:
  Text<10>& type_;
};

// Price lines of the item for the use "Articulo" exactly; each row reads its
// list header again.
class PriceList : public ui::BrowseClass {
 public:
  explicit PriceList(ui::WindowManager& manager) : BrowseClass(manager, "?Browse:6", qb40::managers().RLP) {}

  // The range set in SetupBrowses matches just the item code, so the kind of line has to be tested
  // here. The test respects case: "ARTICULO" is filtered out, without reaching the base class's
  // check.
  ui::RecordStatus ValidateRecord() override {
    if (qb40::buffers().RLP.IDENTIFICADOR.str() != "Articulo") return ui::RecordStatus::Filtered;
    return BrowseClass::ValidateRecord();
  }

  // The header is fetched before the base call because one of the list's fields is read from LIP.
  // On a miss the buffer is cleared, so that the key just placed in it does not pass for a header
  // that was found.
  void SetQueueRecord(ui::BrowseRow& row) override {
    qb40::Buffers& b = qb40::buffers();
    b.LIP = qb40::LIPRecord{};
    b.LIP.CNSLIP = b.RLP.CNSLIP;
    if (qb40::managers().LIP.tryFetch("LIPLLAVE0") != Level::Benign) qb40::managers().LIP.clearRecord();
    BrowseClass::SetQueueRecord(row);
  }
};

// Holds pointers to the three lists without owning them. They are null until attach() runs, and
// SetupBrowses dereferences them unchecked.
class SlcARTSAIWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  SlcARTSAIWindow(ui::Window& window, Text<10>& type) : ProcedureWindow("SlcARTSAI", window), type_(type) {
    SecureControls({"?Select:2", "?Close", "?ART:DESCRIPCION", "?ART:ARTICULO", "?ART:PRESENTACION",
                    "?ART:DESCALTERNA", "?ART:IDALTERNA", "?Help"});
  }

  // Must be called before Run(). The select button goes with the item list alone; the other two
  // lists are registered without one.
  void attach(ItemList& items, ui::BrowseClass& balances, PriceList& prices) {
    items_ = &items;
    balances_ = &balances;
    prices_ = &prices;
    AddBrowse(items, {.select = "?Select:2"});
    AddBrowse(balances);
    AddBrowse(prices);
  }

  // Sets the cancelled response first and then still lets the base class handle the event, as it
  // does for the other controls.
  Level TakeAccepted() override {
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("ART");
    OpenRelated("RLP");
    OpenRelated("VGS");
    for (db::TableManager* table : {&access.VGSD, &access.SAI, &access.LIP}) OpenTable(*table);
  }

  // Puts the company and warehouse in the ART buffer, the same two values that SetupBrowses uses
  // to limit the item list.
  Level BeforeOpen() override {
    qb40::Buffers& b = qb40::buffers();
    b.ART.COMPANIA = company();
    b.ART.BODEGA = warehouse();
    return Level::Benign;
  }

  void SetupBrowses() override {
    qb40::Managers& access = qb40::managers();
    ItemList& items = *items_;
    struct Order {
      const char* key;
      const char* tab;
      const char* entry;
    };
    // The ranges and the locator are given again for each order because they go with the order
    // just added. For example, ?Tab:1 sorts by ARTLLAVE5 and searches through ?ART:DESCRIPCION;
    // without its own ranges it would not be held to the company and warehouse.
    for (const Order& o : {Order{"ARTLLAVE5", "?Tab:1", "?ART:DESCRIPCION"}, Order{"ARTLLAVE", "?Tab:2", "?ART:ARTICULO"},
                           Order{"ARTLLAVE8", "?Tab:3", "?ART:PRESENTACION"},
                           Order{"ARTLLAVE4", "?Tab:4", "?ART:DESCALTERNA"},
                           Order{"ARTLLAVE3", "?Tab:5", "?ART:IDALTERNA"}}) {
      items.AddSortOrder(o.key, o.tab);
      items.AddRange("COMPANIA", db::Value{company()});
      items.AddRange("BODEGA", db::Value{warehouse()});
      items.AddLocator(ui::LocatorKind::Entry, o.entry);
    }
    for (const char* column : {"ARTICULO", "DESCRIPCION", "PRESENTACION", "DESCALTERNA", "IDALTERNA", "GRUPOART",
                               "SUBGRUPOART", "ESTANTE"}) {
      items.AddField(column);
    }
    // Ninth field, shown under Tipo: the readable text that ItemList sets for each row. The raw
    // TIPO code is added further down, past the twelfth field, and so has no column.
    items.AddField(ui::Binding(type_));
    for (const char* column : {"F_ULTTRANS", "PESO_BRUTO", "PESO_NETO", "TIPO", "CNSART", "COMPANIA", "BODEGA"}) {
      items.AddField(column);
    }

    // Every stored period of the item, and the current period read as
    // carried: a combination without a row in it shows its latest stock.
    ui::BrowseClass& balances = *balances_;
    // The source is built once, from the company, warehouse and period held when the lists are set
    // up. The range on the item list below is what narrows it to the highlighted item.
    balances.SetSource(
        drom::periodBalances(company(), warehouse(), {}, GLO::ANO.get().str(), GLO::MES.get().str(), true));
    balances.AddSortOrder("SAILLAVE1");
    balances.AddRange(items,
                      ui::ColumnPairs{{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}});
    balances.AddLocator(ui::LocatorKind::Step, {}, "ANO");
    for (const char* column :
         {"ANO", "MES", "Q_INICIAL", "EXIST", "COSTO_I", "COSTO", "CNSSAI", "COMPANIA", "BODEGA", "ARTICULO"}) {
      balances.AddField(column);
    }

    PriceList& prices = *prices_;
    prices.AddSortOrder("RLPLLAVE1");
    // Pairs the item's ARTICULO with the price line's CODIGO_ITEM. Unlike the balance range, it
    // does not compare company or warehouse.
    prices.AddRange(items, ui::ColumnPairs{{"ARTICULO", "CODIGO_ITEM"}});
    prices.AddLocator(ui::LocatorKind::Step, {}, "IDENTIFICADOR");
    prices.AddField("LISTA_PRECIOS");
    prices.AddField("PRECIO");
    prices.AddField("IDENTIFICADOR");
    prices.AddField(access.ART, "DESCRIPCION");
    prices.AddField("IDENTIFICADOR");
    prices.AddField("CODIGO_ITEM");
    prices.AddField("DESCRIPCION_ITEM");
    prices.AddField("CDG_ENTIDAD_ASOC");
    prices.AddField("CNSLIP");
    prices.AddField("CNSRLP");
    // An eleventh field, past the ten columns. It comes from the header that PriceList fetched or
    // cleared for the row, not from the price line.
    prices.AddField(access.LIP, "CNSLIP");
  }

 private:
  Text<10>& type_;
  ItemList* items_ = nullptr;
  ui::BrowseClass* balances_ = nullptr;
  PriceList* prices_ = nullptr;
};

// Declaration order is also lifetime order: the type text comes first because the window manager
// and the item list keep references to it, and locals are destroyed in reverse.
void runSlcARTSAI() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    Text<10> type;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.ART)
                                   .local("GLO:BODEGA", GLO::BODEGA));
    SlcARTSAIWindow manager(window, type);
    ItemList items(manager, type);
    ui::BrowseClass balances(manager, "?Browse:4", access.SAI);
    PriceList prices(manager);
    manager.attach(items, balances, prices);
    manager.Run();
  });
}

const frame::Export kSlcARTSAI{frame::ProcedureName("SlcARTSAI"), &runSlcARTSAI,
                               "Existencias de Artículos Por Bodega", "Inventarios"};

}  // namespace

void SlcARTSAI() { runSlcARTSAI(); }

}  // namespace velt1::transactions
