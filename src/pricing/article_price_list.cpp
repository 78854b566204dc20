/*
 * Shows the articles of the user's company and warehouse together with the price lines and stock
 * balances of the selected one, shaped by the member description it is given. runArticlePriceList
 * turns that description into columns, controls and a filter, builds the window manager and three
 * lists, joins them with attach and runs the manager. The price and balance lists are ranged on
 * the article list, so the current article decides their rows. Rows are filled from the shared
 * record buffers and from Locals, where computed texts and quantities are put just before a row is
 * taken. BeforeOpen may still replace the filter, which the price list reads by reference.
 */
#include "pricing/article_price_list.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "pricing/FrmRLP.h"

namespace velt1::pricing {
namespace {

using Kind = ui::ControlKind;

// The twelve columns match, by position, the first twelve fields added in setupItems; "Tipo" is
// the tenth and shows the text made by typeText.
constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Descripción", .picture = "@s60"},
    {.header = "Artículo", .picture = "@s16"},
    {.header = "Presentacion", .picture = "@s40"},
    {.header = "Descripcion", .picture = "@s80", .group = "ALTERNAS"},
    {.header = "Identificacion", .picture = "@s20", .group = "ALTERNAS"},
    {.header = "Grupo", .picture = "@s2"},
    {.header = "SubGrupo", .picture = "@s4"},
    {.header = "Estante", .picture = "@s2"},
    {.header = "Iva", .picture = "@s16"},
    {.header = "Tipo", .picture = "@s10"},
    {.header = "Fecha de Ultima Transaccion", .picture = "@d6."},
    {.header = "Unidad", .picture = "@s4"},
};

// The real stock of the request item form's member: the real quantities.
constexpr ui::ListColumnDef kRealBalanceColumns[] = {
    {.header = "Año", .picture = "@s4"},
    {.header = "Mes", .picture = "@s2"},
    {.header = "Cantidad Inicial", .picture = "@n12.2"},
    {.header = "Existencia Real :", .picture = "@n12.2"},
    {.header = "Exist. Real", .picture = "@n-12"},
    {.header = "Costo_Inicial", .picture = "@n-14.2"},
    {.header = "Costo Período", .picture = "@n-14.2"},
    {.header = "Cant. Inicial", .picture = "@n-12.2"},
    {.header = "Cant.Periodo", .picture = "@n-12.2"},
};

// Seven columns, matched by position with the first seven fields that setupBalances adds when
// anyCaseUse is off.
constexpr ui::ListColumnDef kBalanceColumns[] = {
    {.header = "Año", .picture = "@s4", .units = 22},
    {.header = "Mes", .picture = "@s2", .units = 17},
    {.header = "Cant. Inicial", .picture = "@n-12.2", .units = 47},
    {.header = "Cant.Periodo", .picture = "@n-12.2", .units = 49},
    {.header = "Exist. Real", .picture = "@n-12", .units = 47},
    {.header = "Costo_Inicial", .picture = "@n-14.2", .units = 55},
    {.header = "Costo Período", .picture = "@n-14.2", .units = 56},
};

// Gives heading, picture and width of one price column; TipoPed alone takes its width from the
// member, 4 or 39 units in the members that use it.
ui::ListColumnDef priceColumnDef(PriceColumn column, int typeWidth) {
  switch (column) {
    case PriceColumn::Lista:
      return {.header = "Lista", .picture = "@n2", .units = 16};
    case PriceColumn::Precio:
      return {.header = "Precio", .picture = "@n15.2", .units = 68};
    case PriceColumn::Moneda:
      return {.header = "Moneda", .picture = "@s3", .units = 24};
    case PriceColumn::TipoPed:
      return {.header = "TIPO PED", .picture = "@s1", .units = typeWidth};
    case PriceColumn::CNSRLP:
      return {.header = "CNSRLP", .picture = "@n-14", .units = 56};
    case PriceColumn::CNSLIP:
      return {.header = "CNSLIP", .picture = "@n-14", .units = 56};
    case PriceColumn::CodigoUso:
      return {.header = "CodigoUso", .picture = "@s20", .units = 80};
    case PriceColumn::CodigoItem:
      return {.header = "Codigo Item", .picture = "@s20", .units = 80};
    case PriceColumn::Compania:
      return {.header = "compania", .picture = "@s2", .units = 8};
    case PriceColumn::Bodega:
      return {.header = "Bodega", .picture = "@s2", .units = 8};
  }
  // Reached only by a value without a case above. addPriceField would add no field for such a
  // value, and the later columns would shift, so a new column needs a case in both functions.
  return {};
}

// The counterpart of priceColumnDef: both are called over member.priceColumns in the same order,
// which keeps each field under its heading.
void addPriceField(ui::BrowseClass& list, PriceColumn column) {
  switch (column) {
    case PriceColumn::Lista:
      list.AddField("LISTA_PRECIOS");
      return;
    case PriceColumn::Precio:
      list.AddField("PRECIO");
      return;
    case PriceColumn::Moneda:
      list.AddField("MONEDA_PATRON");
      return;
    case PriceColumn::TipoPed:
      // Comes from the list header, not from the price line, so fetchHeader has to fill the LIP
      // buffer before a row is built.
      list.AddField(qb40::managers().LIP, "TIPO_DEPENDENCIA");
      return;
    case PriceColumn::CNSRLP:
      list.AddField("CNSRLP");
      return;
    case PriceColumn::CNSLIP:
      list.AddField("CNSLIP");
      return;
    case PriceColumn::CodigoUso:
      list.AddField("IDENTIFICADOR");
      return;
    case PriceColumn::CodigoItem:
      list.AddField("CODIGO_ITEM");
      return;
    case PriceColumn::Compania:
      list.AddField("COMPANIA");
      return;
    case PriceColumn::Bodega:
      list.AddField("BODEGA");
      return;
  }
}

// The window's controls; the column definitions live in `columns`.
std::vector<ui::ControlDef> controlsOf(const ArticlePriceMember& member,
                                       const std::vector<ui::ListColumnDef>& columns) {
  std::vector<ui::ControlDef> c = {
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
      {.kind = Kind::Sheet, .name = "?Sheet2"},
      {.kind = Kind::Tab, .name = "?Tab:6", .text = "Precios", .parent = "?Sheet2"},
      {.kind = Kind::List, .name = "?Browse:2", .parent = "?Tab:6", .columns = columns, .rows = 8},
  };
  // The same flag governs the control names that the window class secures and attaches; buttons
  // left out here must not be named there.
  if (member.updates) {
    c.push_back({.kind = Kind::Button, .name = "?Insert", .text = "&Insertar", .parent = "?Tab:6"});
    c.push_back({.kind = Kind::Button, .name = "?Change", .text = "&Cambiar", .parent = "?Tab:6"});
    c.push_back({.kind = Kind::Button, .name = "?Delete", .text = "&Borrar", .parent = "?Tab:6"});
  }
  // Must choose by the same flag as setupBalances, or the fields would fall under the wrong
  // headings. One arm is converted to a span explicitly because the two arrays differ in length
  // and therefore in type.
  const std::span<const ui::ListColumnDef> balances =
      member.anyCaseUse ? std::span<const ui::ListColumnDef>(kRealBalanceColumns) : kBalanceColumns;
  c.push_back({.kind = Kind::Tab, .name = "?Tab:7", .text = "Saldos Por Articulo", .parent = "?Sheet2"});
  c.push_back({.kind = Kind::List, .name = "?Browse:3", .parent = "?Tab:7", .columns = balances, .rows = 6});
  c.push_back({.kind = Kind::String, .use = "GLO:BODEGA", .picture = "@s2", .parent = "?Tab:7"});
  c.push_back({.kind = Kind::Button, .name = "?Close", .text = "Salir"});
  c.push_back({.kind = Kind::Button, .name = "?Help", .text = "Ayuda"});
  return c;
}

std::string company() { return clip(GLO::CIAUSR.get().str()); }
std::string warehouse() { return clip(GLO::BODEGA.get().str()); }

// The comparison is exact: "U" and "C" are known, while a blank or a lower-case "u" gives
// "Indefinido". That word has ten letters and just fits the Text<10> that receives the result.
std::string typeText(const std::string& type) {
  if (type == "U") return "Unico";
  if (type == "C") return "Compuesto";
  return "Indefinido";
}

// The line's list header into the LIP buffer; cleared when it is missing.
void fetchHeader() {
  qb40::Buffers& b = qb40::buffers();
  // Cleared first so that nothing of the previous line's header remains, and cleared again on
  // failure so that the key just set does not remain either.
  qb40::managers().LIP.clearRecord();
  b.LIP.CNSLIP = b.RLP.CNSLIP;
  if (qb40::managers().LIP.tryFetch("LIPLLAVE0") != Level::Benign) qb40::managers().LIP.clearRecord();
}

class ItemList : public ui::BrowseClass {
 public:
  ItemList(ui::WindowManager& manager, Text<10>& type)
      : BrowseClass(manager, "?Browse:1", qb40::managers().ART), type_(type) {}

  void SetQueueRecord(ui::BrowseRow& row) override {
    // Set before the base call, because the row is filled there and one of its fields is bound to
    // this text.
    type_ = typeText(qb40::buffers().ART.TIPO.str());
    BrowseClass::SetQueueRecord(row);
  }

 private:
  Text<10>& type_;
};

// The member's use and list tests, in the order the lines are read.
struct PriceFilter {
  bool anyCaseUse = false;
  std::string listCode;  // without trailing blanks
  // Kept apart from listCode because an empty code can mean two things: with the test on, only
  // lines with a blank list pass; with it off, the list is not looked at.
  bool applyList = false;
};

class PriceList : public ui::BrowseClass {
 public:
  PriceList(ui::WindowManager& manager, const PriceFilter& filter)
      : BrowseClass(manager, "?Browse:2", qb40::managers().RLP), filter_(filter) {}

  ui::RecordStatus ValidateRecord() override {
    const qb40::RLPRecord& line = qb40::buffers().RLP;
    const std::string use = clip(line.IDENTIFICADOR.str());
    // With anyCaseUse, "ARTICULO" and "articulo" both pass; without it, "Articulo" alone does.
    // Testing the use first saves a header read for lines that are dropped anyway.
    if (filter_.anyCaseUse ? upper(use) != "ARTICULO" : use != "Articulo") return ui::RecordStatus::Filtered;
    fetchHeader();
    // listCode is stored without trailing blanks, so the line's code is trimmed too before they
    // are compared.
    if (filter_.applyList && clip(line.LISTA_PRECIOS.str()) != filter_.listCode) return ui::RecordStatus::Filtered;
    return BrowseClass::ValidateRecord();
  }

  void SetQueueRecord(ui::BrowseRow& row) override {
    // Read again for this row: the LIP buffer holds one header at a time and may have been filled
    // for another line since validation.
    fetchHeader();
    BrowseClass::SetQueueRecord(row);
  }

 private:
  // A reference, not a copy, so that the values BeforeOpen writes later reach the validation.
  const PriceFilter& filter_;
};

class BalanceList : public ui::BrowseClass {
 public:
  BalanceList(ui::WindowManager& manager, std::int32_t& stock, bool real)
      : BrowseClass(manager, "?Browse:3", qb40::managers().SAI), stock_(stock), real_(real) {}

  void SetQueueRecord(ui::BrowseRow& row) override {
    const qb40::SAIRecord& balance = qb40::buffers().SAI;
    // Chooses the pair of quantities by the member's kind and stores the result before the base
    // call, since the row takes the value from the bound variable.
    stock_ = real_ ? wholeStock(balance.Q_INICIALR, balance.EXIST_R) : wholeStock(balance.Q_INICIAL, balance.EXIST);
    BrowseClass::SetQueueRecord(row);
  }

 private:
  std::int32_t& stock_;
  bool real_;
};

// Working values of one run. type and stock are bound to list fields and overwritten for each row;
// fixedMode and fixedCode hold the settings read in BeforeOpen.
struct Locals {
  Text<10> type;
  std::int32_t stock = 0;
  Text<4> fixedMode;
  Text<20> fixedCode;
};

class ArticlePriceWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  ArticlePriceWindow(ui::Window& window, const ArticlePriceMember& member, Locals& loc, PriceFilter& filter)
      : ProcedureWindow(member.label, window), member_(member), loc_(loc), filter_(filter) {
    if (member.updates) {
      SecureControls({"?Select:2", "?Insert", "?Change", "?Delete", "?Close", "?ART:DESCRIPCION", "?ART:ARTICULO",
                      "?ART:PRESENTACION", "?ART:DESCALTERNA", "?ART:IDALTERNA", "?Help"});
      // The first entry of this list is what `.procedure = 1` in attach refers to.
      procedures = {&FrmRLP};
    } else {
      SecureControls({"?Select:2", "?Close", "?ART:DESCRIPCION", "?ART:ARTICULO", "?ART:PRESENTACION",
                      "?ART:DESCALTERNA", "?ART:IDALTERNA", "?Help"});
    }
  }

  // Must be called before Run, because SetupBrowses uses the three pointers without a test.
  void attach(ItemList& items, BalanceList& balances, PriceList& prices) {
    items_ = &items;
    balances_ = &balances;
    prices_ = &prices;
    AddBrowse(items, {.select = "?Select:2"});
    AddBrowse(balances);
    if (member_.updates) {
      AddBrowse(prices, {.insert = "?Insert", .change = "?Change", .remove = "?Delete", .procedure = 1});
    } else {
      AddBrowse(prices);
    }
  }

  Level TakeAccepted() override {
    // The base class still handles the button after the close request.
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.ART, &access.LIP, &access.RLP, &access.SAI}) OpenTable(*table);
  }

  // The fixed-list settings are read by every member; only the members
  // without a list code of their own apply them.
  Level BeforeOpen() override {
    qb40::Buffers& b = qb40::buffers();
    b.ART.COMPANIA = company();
    b.ART.BODEGA = warehouse();
    // Cut to four characters, the size of the field that keeps it.
    loc_.fixedMode = cutCodePoints(
        drom::LEERVSV("PAF:TIPOLISTA", 0, "Manejar lista fija para Despachos, F fija", "Alfanumerica", ""), 4);
    loc_.fixedCode = drom::LEERVSV("PAF:LISTA", 0, "Codigo de la lista fija para Despachos", "Alfanumerica", "");
    // Replaces what runArticlePriceList put into the filter, a list code passed by the caller
    // included. A member with anyCaseUse keeps its own code, and the settings just read have no
    // effect on its lines.
    if (!member_.anyCaseUse) {
      filter_.applyList = fixedListMode(loc_.fixedMode.str());
      filter_.listCode = clip(loc_.fixedCode.str());
    }
    return Level::Benign;
  }

  void SetupBrowses() override {
    setupItems();
    setupBalances();
    PriceList& prices = *prices_;
    prices.AddSortOrder("RLPLLAVE1");
    // Links the article's ARTICULO to the line's CODIGO_ITEM, so moving through the articles
    // changes the price lines shown.
    prices.AddRange(*items_, ui::ColumnPairs{{"ARTICULO", "CODIGO_ITEM"}});
    prices.AddLocator(ui::LocatorKind::Step, {}, "IDENTIFICADOR");
    // Follows the same sequence as the columns built in runArticlePriceList; the two loops must
    // not diverge.
    for (const PriceColumnUse& use : member_.priceColumns) addPriceField(prices, use.column);
  }

 private:
  void setupItems() {
    ItemList& items = *items_;
    struct Order {
      const char* key;
      const char* tab;
      const char* entry;
    };
    // Each row joins a key with the tab that selects it and the entry that searches it. The ranges
    // and the locator belong to the order added just before them, so they are repeated for all
    // five; an order without the ranges would not be held to the user's company and warehouse.
    for (const Order& o :
         {Order{"ARTLLAVE5", "?Tab:1", "?ART:DESCRIPCION"}, Order{"ARTLLAVE", "?Tab:2", "?ART:ARTICULO"},
          Order{"ARTLLAVE8", "?Tab:3", "?ART:PRESENTACION"}, Order{"ARTLLAVE4", "?Tab:4", "?ART:DESCALTERNA"},
          Order{"ARTLLAVE3", "?Tab:5", "?ART:IDALTERNA"}}) {
      items.AddSortOrder(o.key, o.tab);
      items.AddRange("COMPANIA", db::Value{company()});
      items.AddRange("BODEGA", db::Value{warehouse()});
      items.AddLocator(ui::LocatorKind::Entry, o.entry);
    }
    for (const char* column : {"DESCRIPCION", "ARTICULO", "PRESENTACION", "DESCALTERNA", "IDALTERNA", "GRUPOART",
                               "SUBGRUPOART", "ESTANTE", "IVA"}) {
      items.AddField(column);
    }
    // Bound to the variable that ItemList fills, not to a table column, and added here because
    // "Tipo" is the tenth heading.
    items.AddField(ui::Binding(loc_.type));
    // F_ULTTRANS and UND fill the last two of the twelve columns; the four fields after them
    // travel with the row without a column to show them.
    for (const char* column : {"F_ULTTRANS", "UND", "TIPO", "CNSART", "COMPANIA", "BODEGA"}) items.AddField(column);
  }

  void setupBalances() {
    BalanceList& balances = *balances_;
    balances.AddSortOrder("SAILLAVE1");
    // An article code can occur in more than one warehouse, so the link needs all three columns to
    // find the balances of this one.
    balances.AddRange(*items_,
                      ui::ColumnPairs{{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}});
    balances.AddLocator(ui::LocatorKind::Step, {}, "ANO");
    balances.AddField("ANO");
    balances.AddField("MES");
    // The branches follow kRealBalanceColumns, with nine fields, and kBalanceColumns, with seven.
    // Since fields meet headings by position, a change in either array needs the same change here.
    if (member_.anyCaseUse) {
      balances.AddField("Q_INICIAL");
      balances.AddField("EXIST_R");
      balances.AddField(ui::Binding(loc_.stock));
      balances.AddField("COSTO_I");
      balances.AddField("COSTO");
      balances.AddField("Q_INICIAL");
      balances.AddField("EXIST");
    } else {
      balances.AddField("Q_INICIAL");
      balances.AddField("EXIST");
      balances.AddField(ui::Binding(loc_.stock));
      balances.AddField("COSTO_I");
      balances.AddField("COSTO");
    }
    // Added after the visible fields so that they have no heading and do not shift the others.
    for (const char* column : {"CNSSAI", "COMPANIA", "BODEGA", "ARTICULO"}) balances.AddField(column);
  }

  const ArticlePriceMember& member_;
  Locals& loc_;
  PriceFilter& filter_;
  // The three lists are not owned: they are locals of runArticlePriceList, set by attach and alive
  // until Run has returned.
  ItemList* items_ = nullptr;
  BalanceList* balances_ = nullptr;
  PriceList* prices_ = nullptr;
};

}  // namespace

// Adds first and then drops the fraction toward zero: 10.5 + 2.75 = 13.25 gives 13, and -2.5 gives
// -2, not -3. The sum must lie within the range of int.
int wholeStock(double initial, double moved) { return static_cast<int>(std::trunc(initial + moved)); }

// Letter case and trailing blanks do not matter, so "f  " counts as fixed, but the whole of the
// first four characters is compared: "FIJA" does not.
bool fixedListMode(std::string_view setting) { return upper(clip(cutCodePoints(setting, 4))) == "F"; }

void runArticlePriceList(const ArticlePriceMember& member, std::string_view listCode) {
  // A trimmed copy, so a code made only of blanks becomes empty and means no restriction. The
  // lambda refers to it by reference and therefore has to run before this function returns.
  const std::string code = clip(listCode);
  frame::runProcedure([&member, &code] {
    qb40::Managers& access = qb40::managers();
    std::vector<ui::ListColumnDef> columns;
    for (const PriceColumnUse& use : member.priceColumns) {
      columns.push_back(priceColumnDef(use.column, member.typeWidth));
      columns.back().right = use.right;
    }
    // The controls refer to `columns` and the window definition refers to `controls` without
    // copying them, so both stay as named variables for the whole run.
    const std::vector<ui::ControlDef> controls = controlsOf(member, columns);
    const ui::WindowDef definition{.title = "Precios Por  Articulo", .controls = controls};
    Locals loc;
    // A code such as "A1  " arrives as "A1" and turns the list test on; an empty one leaves it
    // off.
    PriceFilter filter{.anyCaseUse = member.anyCaseUse, .listCode = code, .applyList = !code.empty()};
    ui::Window window(definition, ui::Bindings().record(access.ART).local("GLO:BODEGA", GLO::BODEGA));
    // The manager comes before the lists, which take it in their constructors, and loc and filter
    // come before both, as they are held by reference. Locals are destroyed in reverse order, so
    // nothing referred to goes first.
    ArticlePriceWindow manager(window, member, loc, filter);
    ItemList items(manager, loc.type);
    BalanceList balances(manager, loc.stock, member.anyCaseUse);
    PriceList prices(manager, filter);
    manager.attach(items, balances, prices);
    manager.Run();
  });
}

}  // namespace velt1::pricing
