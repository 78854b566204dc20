// The design of the request browses' window: every control and column of
// the four browses in one table, each row marked with the kinds that have
// it, so that a kind's window is the rows marked for it, in order.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/qb40.h"
#include "requests/request_browse.h"

namespace velt1::requests {
namespace {

using Kind = ui::ControlKind;

// The marks in the tables are bit sets, joined with | and tested with &, so the code relies on the
// four kinds being separate single bits. kTIC is every browse but the cancellation one, which has
// its own layout and widths in many rows.
constexpr unsigned kT = kTranscription;
constexpr unsigned kI = kInactivation;
constexpr unsigned kC = kAgreement;
constexpr unsigned kA = kCancellation;
constexpr unsigned kTIC = kT | kI | kC;
constexpr unsigned kAll = kTIC | kA;

// One control and the browses that show it. A name may stand in several rows, but the masks of
// such rows must not overlap, or one window would get two controls of the same name. "?Tab:2" is
// there twice, for kTIC and for kA, because its text differs.
struct ControlRow {
  ui::ControlDef def;
  // Tested against a single kind in build; a row is taken when the two share a bit.
  unsigned kinds;
};

// Lists take their columns when a kind's window is built.
constexpr std::string_view kRequestList = "?Browse:1";
// build compares control names with these two constants to decide which list gets which columns,
// so the list rows of kControls use the constants instead of spelling the names again.
constexpr std::string_view kItemList = "?Browse:2";

// Row order is control order in each window. A parent is named by text, so a row's kinds must all
// be kinds of its parent too, and every parent stands above its children. Moving a control between
// tabs for one kind therefore takes a row of its own: "?Insert:3" is hidden inside "?Tab:3" for
// kI, but visible and outside the sheet for kT.
constexpr ControlRow kControls[] = {
    {{.kind = Kind::String, .name = "?EntregaraText",
      .text = "Solicitudes Entregar a Proveedores (P) , Funcionarios (F) ===> PAF:ENTREGARA"}, kTIC},
    {{.kind = Kind::String, .name = "?LOC:ENTREGARA", .use = "LOC:ENTREGARA", .picture = "@s4"}, kTIC},
    {{.kind = Kind::Button, .name = "?Inactivar", .text = "Inactivar"}, kI},
    {{.kind = Kind::String, .name = "?ConvenioText",
      .text = "Manejo de Suministros por Convenio ===> PAFD:MNJ_Convenio"}, kTIC},
    {{.kind = Kind::String, .name = "?LOC:MNJ_CONVEVIO", .use = "LOC:MNJ_CONVEVIO", .picture = "@n3"}, kTIC},
    {{.kind = Kind::String, .name = "?LOC:FECHA", .use = "LOC:FECHA", .picture = "@d6."}, kTIC},
    // The cancellation browse's searches stand above its lists.
    {{.kind = Kind::Sheet, .name = "?CurrentTab"}, kA},
    {{.kind = Kind::Tab, .name = "?Tab:1", .text = "P&or Solicitud", .parent = "?CurrentTab"}, kA},
    {{.kind = Kind::String, .name = "?LOC:FECHA", .use = "LOC:FECHA", .picture = "@d6.", .parent = "?Tab:1"}, kA},
    {{.kind = Kind::Prompt, .name = "?LOC:PEDIDO:Prompt", .text = "Solicitud :", .parent = "?Tab:1"}, kA},
    {{.kind = Kind::Entry, .name = "?LOC:PEDIDO", .use = "LOC:PEDIDO", .picture = "@s16", .parent = "?Tab:1"}, kA},
    {{.kind = Kind::Button, .name = "?Button13", .text = "Buscar", .parent = "?Tab:1"}, kA},
    {{.kind = Kind::Button, .name = "?Button6", .text = "Anulación", .parent = "?Tab:1"}, kA},
    {{.kind = Kind::Tab, .name = "?Tab:2", .text = "&Por Nro de Guía", .parent = "?CurrentTab"}, kA},
    {{.kind = Kind::Prompt, .name = "?loc:navegacion:Prompt", .text = "Nro de Guía :", .parent = "?Tab:2"}, kA},
    {{.kind = Kind::Entry, .name = "?loc:navegacion", .use = "LOC:NAVEGACION", .picture = "@s20",
      .parent = "?Tab:2"}, kA},
    {{.kind = Kind::Button, .name = "?Button10", .text = "B&uscar", .parent = "?Tab:2"}, kA},
    {{.kind = Kind::List, .name = kRequestList, .rows = 8}, kAll},
    {{.kind = Kind::Sheet, .name = "?CurrentTab"}, kTIC},
    {{.kind = Kind::Tab, .name = "?Tab:1", .text = "P&or Solicitud", .parent = "?CurrentTab"}, kTIC},
    {{.kind = Kind::Prompt, .name = "?LOC:PEDIDO:Prompt", .text = "Solicitud :", .parent = "?Tab:1"}, kTIC},
    {{.kind = Kind::Entry, .name = "?LOC:PEDIDO", .use = "LOC:PEDIDO", .picture = "@s16", .parent = "?Tab:1"}, kTIC},
    {{.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "Solicitud :", .flags = ui::kHidden,
      .parent = "?Tab:1"}, kTIC},
    {{.kind = Kind::Entry, .name = "?PAF:PEDIDO", .use = "PAF:PEDIDO", .picture = "@s16", .tip = "Número de Pedido",
      .flags = ui::kHidden, .parent = "?Tab:1"}, kTIC},
    {{.kind = Kind::Button, .name = "?Select", .text = "&Seleccionar", .parent = "?Tab:1"}, kC},
    {{.kind = Kind::Tab, .name = "?Tab:2", .text = "&Por Nro de Navegación", .parent = "?CurrentTab"}, kTIC},
    {{.kind = Kind::Prompt, .name = "?loc:navegacion:Prompt", .text = "Nro de Navegación :", .parent = "?Tab:2"},
     kTIC},
    {{.kind = Kind::Entry, .name = "?loc:navegacion", .use = "LOC:NAVEGACION", .picture = "@s20",
      .parent = "?Tab:2"}, kTIC},
    // A search runs when its entry is accepted; the button does nothing.
    {{.kind = Kind::Button, .name = "?Button10", .text = "B&uscar", .flags = ui::kHidden}, kTIC},
    {{.kind = Kind::Sheet, .name = "?Sheet2"}, kAll},
    {{.kind = Kind::Tab, .name = "?Tab:3", .text = "Itemes de Solicitud", .parent = "?Sheet2"}, kAll},
    {{.kind = Kind::Prompt, .name = "?LOC:TOTAL:Prompt", .text = "Cantidad Total", .parent = "?Tab:3"}, kA},
    {{.kind = Kind::String, .name = "?LOC:TOTAL", .use = "LOC:TOTAL", .picture = "@n-15.2", .parent = "?Tab:3"}, kA},
    {{.kind = Kind::List, .name = kItemList, .parent = "?Tab:3", .rows = 6}, kAll},
    {{.kind = Kind::Button, .name = "?Insert:3", .text = "I&nsertar", .flags = ui::kHidden, .parent = "?Tab:3"}, kI},
    {{.kind = Kind::Button, .name = "?Imprimir", .text = "Imprimir"}, kT},
    {{.kind = Kind::Button, .name = "?Insert:2", .text = "&Insertar"}, kT},
    {{.kind = Kind::Button, .name = "?Change:2", .text = "&Cambiar"}, kT},
    {{.kind = Kind::Button, .name = "?Delete:2", .text = "&Borrar"}, kT},
    {{.kind = Kind::Button, .name = "?Insert:3", .text = "I&nsertar"}, kT},
    {{.kind = Kind::Button, .name = "?Change:3", .text = "Ca&mbiar"}, kT},
    {{.kind = Kind::Button, .name = "?Delete:3", .text = "B&orrar"}, kT},
    {{.kind = Kind::Prompt, .name = "?PAF:VLRCUPO:Prompt", .text = "Cupo :"}, kTIC},
    {{.kind = Kind::String, .name = "?PAF:VLRCUPO", .use = "PAF:VLRCUPO", .picture = "@n-15.2"}, kTIC},
    {{.kind = Kind::Prompt, .name = "?PAF:PERIODICIDAD:Prompt", .text = "Periodicidad :"}, kTIC},
    {{.kind = Kind::String, .name = "?PAF:PERIODICIDAD", .use = "PAF:PERIODICIDAD", .picture = "@n-3"}, kTIC},
    {{.kind = Kind::Prompt, .name = "?GLO:VLRUTILIZADO:Prompt", .text = "Menos Utilizado :"}, kTIC},
    {{.kind = Kind::String, .name = "?GLO:VLRUTILIZADO", .use = "GLO:VLRUTILIZADO", .picture = "@n-15.2"}, kTIC},
    {{.kind = Kind::Prompt, .name = "?LOC:SALDOU:Prompt", .text = "Saldo :"}, kTIC},
    {{.kind = Kind::String, .name = "?LOC:SALDOU", .use = "LOC:SALDOU", .picture = "@n-15.2"}, kTIC},
    {{.kind = Kind::Prompt, .name = "?LOC:TOTAL:Prompt", .text = "Total   .  .  ."}, kTIC},
    {{.kind = Kind::String, .name = "?LOC:TOTAL", .use = "LOC:TOTAL", .picture = "@n-15.2"}, kTIC},
    {{.kind = Kind::Button, .name = "?Close", .text = "Salir"}, kAll},
    {{.kind = Kind::Button, .name = "?Help", .text = "Ayuda", .flags = ui::kHidden}, kT | kC},
    {{.kind = Kind::Button, .name = "?Help", .text = "Ayuda"}, kA},
    {{.kind = Kind::Button, .name = "?Refrescar", .text = "&Refrescar"}, kT},
    {{.kind = Kind::Button, .name = "?Autorizar", .text = "&Autorizar"}, kT},
};

// A column of a list and the field it shows: a column of the list's table,
// or one of the window's variables ("LOC:…"). Unseen rows are fields the
// rows carry without a column.
struct ColumnRow {
  // Left empty ({}) in unseen rows, since columnsOf never hands those out.
  ui::ListColumnDef def;
  // Compared letter by letter in requestListColumn, so callers must pass the same spelling, "LOC:"
  // prefix included.
  std::string_view field;
  // Same bit marks as in ControlRow. A field listed twice has disjoint marks, so a kind meets it
  // once.
  unsigned kinds;
  // Defaults to false, so only the rows without a column have to say so.
  bool unseen = false;
};

// Columns run left to right in row order, and a field gets a second row where its heading, width
// or alignment differs by kind. Every kind carries TRAMITE, CNSPAF and COMPANIA, either as a
// column or unseen. The unseen rows stand last, which keeps a column's index equal to its field's
// index in requestListFields. IDNAVEGACION has no row for kC, so that browse does not carry it at
// all.
constexpr ColumnRow kRequestColumns[] = {
    {{.header = "Bodega", .picture = "@s2", .units = 14}, "BODEGA", kTIC},
    {{.header = "Bodega", .picture = "@s2", .units = 16}, "BODEGA", kA},
    {{.header = "Nro de Navegacion", .picture = "@s20", .units = 80}, "IDNAVEGACION", kT | kI},
    {{.header = "Nro de Guia", .picture = "@s20", .units = 67}, "IDNAVEGACION", kA},
    {{.header = "Solicitud No.", .picture = "@s16", .units = 65}, "PEDIDO", kTIC},
    {{.header = "Solicitud No.", .picture = "@s16", .units = 60}, "PEDIDO", kA},
    {{.header = "Entregar A", .picture = "@s30", .units = 119}, "NOM_ENTREGA", kTIC},
    {{.header = "Entregar A", .picture = "@s30", .units = 138}, "NOM_ENTREGA", kA},
    {{.header = "Tramite", .picture = "@s1", .units = 11}, "TRAMITE", kI},
    {{.header = "Fecha", .picture = "@d6.", .units = 41, .right = true}, "F_PEDIDO", kTIC},
    {{.header = "Fecha", .picture = "@d6.", .units = 45}, "F_PEDIDO", kA},
    {{.header = "Estado", .picture = "@s20", .units = 80}, "LOC:ESTADO", kA},
    {{.header = "Tramite", .picture = "@s1", .units = 4, .right = true}, "TRAMITE", kA},
    {{.header = "Solicitada", .picture = "@n11.2", .group = "Cantidad Total", .units = 52}, "Q_T_PEDIDA", kTIC},
    {{.header = "Aprobada", .picture = "@n11.2", .group = "Cantidad Total", .units = 48}, "Q_T_APROBADA", kTIC},
    {{.header = "Saldo", .picture = "@n-17.2", .group = "Cantidad Total", .units = 68}, "LOC:SALDO", kTIC},
    {{.header = "Entregar A", .picture = "@s20", .units = 80}, "COD_ENTREGA", kTIC},
    {{.header = "Ind", .picture = "@s1", .group = "Del Convenio", .units = 10}, "IND_CONVENIO", kTIC},
    {{.header = "Convenio", .picture = "@s20", .group = "Del Convenio", .units = 80}, "CONVENIO", kTIC},
    {{.header = "Concepto", .picture = "@s30", .group = "Del Convenio", .units = 120}, "CPTCONVENIO", kTIC},
    {{.header = "CNSPAF", .picture = "@s40", .group = "Del Convenio", .units = 160}, "CNSPAF", kI},
    {{}, "TRAMITE", kT | kC, true},
    {{}, "CNSPAF", kT | kC | kA, true},
    {{}, "COMPANIA", kAll, true},
};

// Follows the same rules as kRequestColumns, with the unseen row last. CNSPAF is a visible column
// for kTIC and an unseen field for kA, so every kind's item rows carry the request key.
// Q_P_APROB_T is left out for kI and kA.
constexpr ColumnRow kItemColumns[] = {
    {{.header = "Bodega de Entrega", .picture = "@s2", .units = 20}, "BODEGAENTREGA", kAll},
    {{.header = "Item", .picture = "@n04", .units = 21}, "ITEM_P", kAll},
    {{.header = "Artículo", .picture = "@s16", .units = 51}, "ARTICULO", kTIC},
    {{.header = "Artículo", .picture = "@s16", .units = 57}, "ARTICULO", kA},
    {{.header = "Descripción", .picture = "@s60", .units = 186}, "LOC:DESCRIPCION", kTIC},
    {{.header = "Descripción", .picture = "@s60", .units = 131}, "LOC:DESCRIPCION", kA},
    {{.header = "Cantidad Solicitada", .picture = "@n9.2", .units = 66}, "Q_P_SOLICITA", kTIC},
    {{.header = "Cantidad Solicitada", .picture = "@n14.2", .units = 66}, "Q_P_SOLICITA", kA},
    {{.header = "Precio Unitario", .picture = "@n13.2", .units = 52}, "PRECIO", kTIC},
    {{.header = "Lista de Precios", .picture = "@n02", .units = 23, .right = true}, "LISTAPRECIOS", kTIC},
    {{.header = "UNIDAD DE despacho", .picture = "@s4", .units = 16, .right = true}, "UNDCIAL", kTIC},
    {{.header = "Cantidad Aprobada Total", .picture = "@n9.2", .units = 36}, "Q_P_APROB_T", kT | kC},
    {{.header = "Ind", .picture = "@s1", .group = "Del convenio", .units = 11, .right = true}, "MNJ_CONVENIO", kTIC},
    {{.header = "Convenio", .picture = "@s20", .group = "Del convenio", .units = 80, .right = true}, "CONVENIO", kTIC},
    {{.header = "Concepto", .picture = "@s30", .group = "Del convenio", .units = 120, .right = true}, "CPTCONVENIO",
     kTIC},
    {{.header = "CNSPAF", .picture = "@s40", .units = 160}, "CNSPAF", kTIC},
    {{.header = "Peso Promedio", .picture = "@n9.3", .units = 51}, "LOC:PESO", kA},
    {{}, "CNSPAF", kA, true},
};

// One kind's window, built once.
struct BuiltWindow {
  // Held as a string of its own because the title arrives as a view whose text may be gone after
  // the call.
  std::string title;
  // Filled before the controls, because the row for kRequestList is given these columns.
  std::vector<ui::ListColumnDef> requestColumns;
  // The same for kItemList.
  std::vector<ui::ListColumnDef> itemColumns;
  // Copies of the matching kControls rows, in table order, with the lists' columns filled in.
  std::vector<ui::ControlDef> controls;
  // Made from title and controls above. Keeping all the parts in one object gives them the same
  // lifetime as the definition, whether it copies them or only refers to them.
  ui::WindowDef def;
};

// N is deduced from the array, so one function serves both tables whatever their length.
template <std::size_t N>
std::vector<ui::ListColumnDef> columnsOf(const ColumnRow (&rows)[N], RequestBrowseKind kind) {
  std::vector<ui::ListColumnDef> columns;
  for (const ColumnRow& row : rows) {
    // Unseen rows are dropped here but kept by fieldsOf, so the two results can differ in length.
    // For kA the request list has 7 columns and 9 fields.
    if ((row.kinds & kind) != 0 && !row.unseen) columns.push_back(row.def);
  }
  return columns;
}

// Works in a fixed order: title and columns first, then the controls that take the columns, then
// the definition made from the finished controls.
std::unique_ptr<BuiltWindow> build(RequestBrowseKind kind, std::string_view title) {
  auto built = std::make_unique<BuiltWindow>();
  built->title = title;
  built->requestColumns = columnsOf(kRequestColumns, kind);
  built->itemColumns = columnsOf(kItemColumns, kind);
  for (const ControlRow& row : kControls) {
    if ((row.kinds & kind) == 0) continue;
    // The table is constant, so the row is copied before its columns are set.
    ui::ControlDef def = row.def;
    // Only the two lists match these names; any other control keeps its row as written.
    if (def.name == kRequestList) def.columns = built->requestColumns;
    if (def.name == kItemList) def.columns = built->itemColumns;
    built->controls.push_back(def);
  }
  // Made last, when controls has stopped growing. A later push_back could move the elements and
  // leave any reference to them dangling.
  built->def = ui::WindowDef{.title = built->title, .controls = built->controls};
  return built;
}

// The counterpart of columnsOf that keeps unseen rows, so the caller also gets the fields a row
// must carry without showing them.
template <std::size_t N>
std::vector<std::string_view> fieldsOf(const ColumnRow (&rows)[N], RequestBrowseKind kind) {
  std::vector<std::string_view> fields;
  for (const ColumnRow& row : rows) {
    if ((row.kinds & kind) != 0) fields.push_back(row.field);
  }
  return fields;
}

}  // namespace

// The visible fields come first, in column order, followed by the unseen ones.
std::vector<std::string_view> requestListFields(RequestBrowseKind kind) { return fieldsOf(kRequestColumns, kind); }
std::vector<std::string_view> itemListFields(RequestBrowseKind kind) { return fieldsOf(kItemColumns, kind); }

// Gives the zero-based position of a field among the visible columns of one kind. The same field
// can sit elsewhere in another browse: F_PEDIDO is column 3 for kC, 4 for kT and kA, and 5 for kI,
// where TRAMITE stands before it.
int requestListColumn(RequestBrowseKind kind, std::string_view field) {
  int column = 0;
  for (const ColumnRow& row : kRequestColumns) {
    // Skipped rows must not raise the count, or the result would no longer match the list
    // columnsOf builds.
    if ((row.kinds & kind) == 0 || row.unseen) continue;
    if (row.field == field) return column;
    ++column;
  }
  // Reached for a field the kind does not have and also for one it carries unseen, such as
  // COMPANIA; callers must check for -1 before using the result as an index.
  return -1;
}

// Builds a window on the first call for a kind and title and returns that same definition on later
// calls. The title is part of the key, so one kind opened under two titles has two entries.
const ui::WindowDef& requestBrowseWindow(RequestBrowseKind kind, std::string_view title) {
  static std::mutex guard;
  static std::map<std::pair<unsigned, std::string>, std::unique_ptr<BuiltWindow>> windows;
  // Held during build as well, so two threads asking for the same new window cannot both build it.
  const std::lock_guard lock(guard);
  // operator[] adds an empty pointer for a new key, which the next line takes as not built yet.
  // Should build throw, the slot stays empty and the next call tries again.
  std::unique_ptr<BuiltWindow>& slot = windows[{kind, std::string(title)}];
  if (!slot) slot = build(kind, title);
  // The reference is used after the lock is released. That works because entries are never removed
  // or replaced, and the definition is not changed once built.
  return slot->def;
}

// Ties the names in the .use entries of kControls to storage. The names must match those entries
// exactly, LOC:MNJ_CONVEVIO included. PAF:VLRCUPO, PAF:PERIODICIDAD and GLO:VLRUTILIZADO are bound
// to members of loc despite their prefixes, so the window shows its own copies and not the
// process-wide values of the same names.
ui::Bindings requestBrowseBindings(RequestBrowseLocals& loc) {
  qb40::Managers& access = qb40::managers();
  return ui::Bindings()
      .record(access.PAF)
      .record(access.PAFD)
      .local("LOC:PEDIDO", loc.PEDIDO)
      .local("LOC:NAVEGACION", loc.NAVEGACION)
      .local("LOC:FECHA", loc.FECHA)
      .local("LOC:TOTAL", loc.TOTAL)
      .local("LOC:SALDOU", loc.SALDOU)
      .local("LOC:MNJ_CONVEVIO", loc.MNJ_CONVEVIO)
      .local("LOC:ENTREGARA", loc.ENTREGARA)
      .local("PAF:VLRCUPO", loc.VLRCUPO)
      .local("PAF:PERIODICIDAD", loc.PERIODICIDAD)
      .local("GLO:VLRUTILIZADO", loc.VLRUTILIZADO);
}

}  // namespace velt1::requests
