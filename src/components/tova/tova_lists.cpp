// The selection lists of the sibling libraries: each a definition of the
// generic list (selection_list.h).
#include "components/qb40/globals.h"
#include "components/qb40/tables.h"
#include "components/tova/selection_list.h"
#include "interfaces/tova.h"
#include "platform/core/text.h"

namespace velt1 {
namespace {

using tova::Column;
using tova::ListDef;

// The column arrays and definitions sit at namespace scope because a definition keeps only a span
// over its columns, and windowOf keeps the built window for the program's life.
constexpr Column kTraColumns[] = {
    {"TRANS", "Trans", "@s2"}, {"DESCRIPCION", "Descripcion", "@s40"}, {"TIPO", "Tipo", "@s2"}};
// TRALLAVE's first column is held to the value in the TRA buffer, so the caller has to fill it
// before the call.
constexpr ListDef kSlcTra{.title = "Tipos de Transaccion",
                          .table = "TRA",
                          .key = "TRALLAVE",
                          .ranged = 1,
                          .locator = "TRANS",
                          .columns = kTraColumns,
                          .opensAtPrepared = true};

constexpr Column kProColumns[] = {
    {"IDTERCERO", "Tercero", "@s20"}, {"NIT", "Nit", "@s20"}, {"RAZONSOCIAL", "Razon Social", "@s60"}};
// ranged stays 0, so Init adds no range and the whole table is listed, in IDTERCERO order.
constexpr ListDef kBrwPro{.title = "Terceros",
                          .table = "PRO",
                          .key = "PROLLAVE",
                          .locator = "IDTERCERO",
                          .columns = kProColumns,
                          .opensAtPrepared = true};

constexpr Column kCnvColumns[] = {{"CONVENIO", "Convenio", "@s20"},
                                  {"DESCRIPCION", "Descripcion", "@s60"},
                                  {"IDTERCERO", "Tercero", "@s20"}};
// CONVENIO is the one column of CNVLLAVE, so the locator searches on the order itself and no range
// value has to be prepared.
constexpr ListDef kSlcCnv{.title = "Convenios de Facturacion",
                          .table = "CNV",
                          .key = "CNVLLAVE",
                          .locator = "CONVENIO",
                          .columns = kCnvColumns,
                          .opensAtPrepared = true};

// CONVENIO is shown because one CONCEPTO may appear several times, once for each agreement that
// has it.
constexpr Column kCptvColumns[] = {{"CONCEPTO", "Concepto", "@s4"},
                                   {"CONVENIO", "Convenio", "@s20"},
                                   {"DESCRIPCION", "Descripcion", "@s60"}};
// Concepts of all agreements are listed, even when the caller has prepared a CONVENIO. CPTVLLAVE
// starts with CONCEPTO, so ranged = 1 would hold the concept, not the agreement; narrowing to one
// agreement would take a key that begins with CONVENIO.
constexpr ListDef kSlcCptvCnv{.title = "Conceptos de Convenio",
                              .table = "CPTV",
                              .key = "CPTVLLAVE",
                              .locator = "CONCEPTO",
                              .columns = kCptvColumns,
                              .opensAtPrepared = true};

// Periods: the company and warehouse the caller prepared, searched by year.
// A caller that prepares only the month gets the sign-on company and the
// current warehouse rather than an empty list.
void prepareCai() {
  // Each field is tested by itself and written only when blank, so a prepared value is never
  // replaced. With COMPANIA "01" and a blank BODEGA, the company stays "01" and only the warehouse
  // comes from GLO:BODEGA. clip makes a field of spaces count as empty.
  qb40::CAIRecord& cai = qb40::buffers().CAI;
  if (clip(cai.COMPANIA.str()).empty()) cai.COMPANIA = clip(GLO::CIAUSR.get().str());
  if (clip(cai.BODEGA.str()).empty()) cai.BODEGA = clip(GLO::BODEGA.get().str());
}
// Shared by both period lists below, so a change here shows in each.
constexpr Column kCaiColumns[] = {{"ANO", "Año", "@s4"},
                                  {"MES", "Mes", "@s2"},
                                  {"DESCRIPCION", "Descripcion", "@s40"},
                                  {"F_INI", "Fecha Inicial", "@d6"},
                                  {"F_FIN", "Fecha Final", "@d6"},
                                  {"CERRADO", "Cerrado", "@s1"}};
constexpr ListDef kSlcCaiA{.title = "Periodos de Inventario",
                           .table = "CAI",
                           .key = "CAILLAVE",
                           .ranged = 2,
                           .locator = "ANO",
                           .columns = kCaiColumns,
                           .opensAtPrepared = true,
                           .prepare = prepareCai};
// Differs from kSlcCaiA only in descending; a change to the key, range or locator of one belongs
// in the other too.
constexpr ListDef kSlcCaiG{.title = "Periodos de Inventario",
                           .table = "CAI",
                           .key = "CAILLAVE",
                           .ranged = 2,
                           .locator = "ANO",
                           .columns = kCaiColumns,
                           .descending = true,
                           .opensAtPrepared = true,
                           .prepare = prepareCai};

// Company and warehouse are not shown, since the range makes them the same on every row.
constexpr Column kArtColumns[] = {{"ARTICULO", "Articulo", "@s16"},
                                  {"DESCRIPCION", "Descripcion", "@s60"},
                                  {"PRESENTACION", "Presentacion", "@s30"},
                                  {"UND", "Und", "@s4"}};
// ARTLLAVE is COMPANIA, BODEGA, ARTICULO: two columns are held to the ART buffer and the search
// runs on the third. The locator has to be the first column after the range, or the rows would not
// be in the order searched.
constexpr ListDef kBrwArt{.title = "Articulos",
                          .table = "ART",
                          .key = "ARTLLAVE",
                          .ranged = 2,
                          .locator = "ARTICULO",
                          .columns = kArtColumns,
                          .opensAtPrepared = true};
// Searched by description, so the prepared item code gives it no place.
constexpr Column kArtByDescriptionColumns[] = {{"DESCRIPCION", "Descripcion", "@s60"},
                                               {"ARTICULO", "Articulo", "@s16"},
                                               {"PRESENTACION", "Presentacion", "@s30"},
                                               {"UND", "Und", "@s4"}};
// ARTLLAVE5 is not unique, so several items may share a description; the ARTICULO column tells
// them apart.
constexpr ListDef kSlcArt{.title = "Articulos por Descripcion",
                          .table = "ART",
                          .key = "ARTLLAVE5",
                          .ranged = 2,
                          .locator = "DESCRIPCION",
                          .columns = kArtByDescriptionColumns};
// Serves both batch lists: ARTICULO repeats on every row when one item is ranged, but varies in
// the list of the whole warehouse.
constexpr Column kArtlColumns[] = {{"LOTENROINTERNO", "Lote", "@s40"},
                                   {"ARTICULO", "Articulo", "@s16"},
                                   {"DESCRIPCION", "Descripcion", "@s60"}};
// Three columns are held, COMPANIA, BODEGA and ARTICULO, so the caller must prepare the item as
// well. With ranged = 2 the rows would run by item first, and batch numbers would no longer be in
// one order for the locator.
constexpr ListDef kBrwArtl{.title = "Lotes del Articulo",
                           .table = "ARTL",
                           .key = "ARTLLLAVE",
                           .ranged = 3,
                           .locator = "LOTENROINTERNO",
                           .columns = kArtlColumns,
                           .opensAtPrepared = true};
// The batches of every item of the company and warehouse, by batch number.
constexpr ListDef kBrwArtlQor{.title = "Lotes de la Bodega",
                              .table = "ARTL",
                              .key = "ARTLLLAVE1",
                              .ranged = 2,
                              .locator = "LOTENROINTERNO",
                              .columns = kArtlColumns,
                              .opensAtPrepared = true};

// The warehouse unit comes in GLO:UND from the form that opens the list.
void prepareUnc() { qb40::buffers().UNC.UND = clip(GLO::UND.str()); }
// UND is the same on every row because the range holds it; it stands beside FACTOR to show which
// warehouse unit the commercial one is paired with.
constexpr Column kUncColumns[] = {{"UNDCIAL", "Und Comercial", "@s4"},
                                  {"DESCRIPCION", "Descripcion", "@s30"},
                                  {"FACTOR", "Factor", "@n12.4"},
                                  {"UND", "Und Bodega", "@s4"}};
// The range covers COMPANIA, BODEGA and UND, leaving UNDCIAL to the search. prepareUnc writes only
// UND and, unlike prepareCai, has no fallback, so company and warehouse must already be in the UNC
// buffer.
constexpr ListDef kBrwUnc{.title = "Unidades Comerciales",
                          .table = "UNC",
                          .key = "UNCLLAVE",
                          .ranged = 3,
                          .locator = "UNDCIAL",
                          .columns = kUncColumns,
                          .opensAtPrepared = true,
                          .prepare = prepareUnc};

constexpr Column kUniColumns[] = {{"UND", "Unidad", "@s4"}, {"DESCRIPCION", "Descripcion", "@s30"}};
// Units belong to a company and warehouse: both must be in the UNI buffer, and UND, the last
// column of UNILLAVE, is searched.
constexpr ListDef kBrwUni{.title = "Unidades de Bodega",
                          .table = "UNI",
                          .key = "UNILLAVE",
                          .ranged = 2,
                          .locator = "UND",
                          .columns = kUniColumns,
                          .opensAtPrepared = true};

constexpr Column kAatColumns[] = {{"AGRUPACION", "Agrupacion", "@s4"}, {"DESCRIPCION", "Descripcion", "@s60"}};
// Only COMPANIA is held, as AATLLAVE has no warehouse; a BODEGA left in a buffer makes no
// difference here.
constexpr ListDef kSlcAatG{.title = "Agrupaciones de Articulos",
                           .table = "AAT",
                           .key = "AATLLAVE",
                           .ranged = 1,
                           .locator = "AGRUPACION",
                           .columns = kAatColumns,
                           .opensAtPrepared = true};

constexpr Column kBdgColumns[] = {{"BODEGA", "Bodega", "@s2"}, {"DESCRIPCION", "Descripcion", "@s40"}};
// BDGLLAVE is COMPANIA, BODEGA, so holding one column lists the warehouses of the prepared
// company. Raising ranged to 2 would leave just the prepared warehouse.
constexpr ListDef kSlcBdg{.title = "Bodegas",
                          .table = "BDG",
                          .key = "BDGLLAVE",
                          .ranged = 1,
                          .locator = "BODEGA",
                          .columns = kBdgColumns,
                          .opensAtPrepared = true};

constexpr Column kLipColumns[] = {{"LISTA_PRECIOS", "Lista de Precios", "@s20"},
                                  {"DESCRIPCION", "Descripcion", "@s60"}};
// Ordered by LIPLLAVE, the list's own code, and not by LIPLLAVE0 on CNSLIP. The price lines in RLP
// are tied to a list by CNSLIP, which has no column here.
constexpr ListDef kBrwLip{.title = "Listas de Precios",
                          .table = "LIP",
                          .key = "LIPLLAVE",
                          .locator = "LISTA_PRECIOS",
                          .columns = kLipColumns,
                          .opensAtPrepared = true};

constexpr Column kMndColumns[] = {{"MONEDA", "Moneda", "@s3"}, {"DESCRIPCION", "Descripcion", "@s30"}};
// MNDLLAVE has no company column, so the same currencies are offered whatever company is prepared.
constexpr ListDef kBrwMnd{.title = "Monedas",
                          .table = "MND",
                          .key = "MNDLLAVE",
                          .locator = "MONEDA",
                          .columns = kMndColumns,
                          .opensAtPrepared = true};

constexpr Column kFunColumns[] = {{"IDFUNCIONARIO", "Funcionario", "@s20"},
                                  {"NOMBRE", "Nombre", "@s30"},
                                  {"APELLIDO", "Apellido", "@s30"}};
// The search goes by IDFUNCIONARIO, the only key FUN declares; the name columns are there for
// recognition and cannot be searched.
constexpr ListDef kBrwFun{.title = "Funcionarios",
                          .table = "FUN",
                          .key = "FUNLLAVE",
                          .locator = "IDFUNCIONARIO",
                          .columns = kFunColumns,
                          .opensAtPrepared = true};

constexpr Column kFpfColumns[] = {{"FORMAPAGO", "Forma de Pago", "@s16"}, {"DESCRIPCION", "Descripcion", "@s30"}};
// Uses the order by code; FPF also has FPFLLAVE1 by DESCRIPCION, and moving to it would mean
// changing the locator along with the key.
constexpr ListDef kSlcFpf{.title = "Formas de Pago",
                          .table = "FPF",
                          .key = "FPFLLAVE",
                          .locator = "FORMAPAGO",
                          .columns = kFpfColumns,
                          .opensAtPrepared = true};

constexpr Column kTrcColumns[] = {{"INDICE", "Clasificador", "@s20"}, {"DESCRIPCION", "Descripcion", "@s45"}};
// One leading column of TRCLLAVE is held to the TRC buffer, so the caller prepares it before
// opening the list.
constexpr ListDef kBrwTrc{.title = "Tipos de Clasificador",
                          .table = "TRC",
                          .key = "TRCLLAVE",
                          .ranged = 1,
                          .locator = "INDICE",
                          .columns = kTrcColumns,
                          .opensAtPrepared = true};

// The classifier comes in GLO:INDICE from the form that opens the list; the
// rule left in the DTR buffer may belong to another classifier by then.
void prepareDts() { qb40::buffers().DTS.INDICE = clip(GLO::INDICE.str()); }
// Sets INDICE alone. DTXLLAVE begins with COMPANIA, which stays as the caller left it in the DTX
// buffer.
void prepareDtx() { qb40::buffers().DTX.INDICE = clip(GLO::INDICE.str()); }
// Used for two tables, so a column added here must exist in both DTS and DTX.
constexpr Column kDtColumns[] = {{"CODIGO", "Codigo", "@s20"}, {"DESCRIPCION", "Descripcion", "@s60"}};
// DTSLLAVE is INDICE, CODIGO, with no company, so the classifier is the only value the range
// needs.
constexpr ListDef kBrwDts{.title = "Valores de Estructura",
                          .table = "DTS",
                          .key = "DTSLLAVE",
                          .ranged = 1,
                          .locator = "CODIGO",
                          .columns = kDtColumns,
                          .opensAtPrepared = true,
                          .prepare = prepareDts};
// Two columns are held because DTXLLAVE puts COMPANIA ahead of INDICE; with ranged = 1 the values
// of all the company's classifiers would be mixed.
constexpr ListDef kBrwDtx{.title = "Valores de Centro de Distribucion",
                          .table = "DTX",
                          .key = "DTXLLAVE",
                          .ranged = 2,
                          .locator = "CODIGO",
                          .columns = kDtColumns,
                          .opensAtPrepared = true,
                          .prepare = prepareDtx};

}  // namespace

// Like the procedures below it returns nothing: the choice is the row left in the table's record
// buffer.
void tova0::BRWPRO() { tova::runList(kBrwPro); }
void tova0::BRWDTS() { tova::runList(kBrwDts); }
void tova0::BRWDTX() { tova::runList(kBrwDtx); }
// Runs the same definition as BRWDTS, so a change to kBrwDts reaches both; SLCDTX and BRWDTX share
// kBrwDtx in the same way.
void tova0::SLCDTS() { tova::runList(kBrwDts); }
void tova0::SLCDTX() { tova::runList(kBrwDtx); }
void tova0::BRWTRC() { tova::runList(kBrwTrc); }

void tova1::SLCCAIA() { tova::runList(kSlcCaiA); }
void tova1::SLCCAIG() { tova::runList(kSlcCaiG); }
void tova1::SLCTRA() { tova::runList(kSlcTra); }
void tova1::BRWART() { tova::runList(kBrwArt); }
void tova1::BRWARTL() { tova::runList(kBrwArtl); }
// Needs only company and warehouse prepared, while BRWARTL needs the item too.
void tova1::BRWARTLQOR() { tova::runList(kBrwArtlQor); }
void tova1::BRWUNC() { tova::runList(kBrwUnc); }
void tova1::BRWUNI() { tova::runList(kBrwUni); }
// Searches by description, where BRWART searches by item code.
void tova1::SLCART() { tova::runList(kSlcArt); }
// Shares kBrwArt with BRWART, so the two cannot differ in columns or range without a definition of
// their own.
void tova1::SLCARTSAI() { tova::runList(kBrwArt); }
void tova1::SLCAATG() { tova::runList(kSlcAatG); }
void tova1::SLCBDG() { tova::runList(kSlcBdg); }
void tova1::BRWLIP() { tova::runList(kBrwLip); }
void tova1::BRWMND() { tova::runList(kBrwMnd); }
void tova1::BRWFUN() { tova::runList(kBrwFun); }

void tova2::SLCCNV() { tova::runList(kSlcCnv); }
// Preparing CONVENIO beforehand does not narrow this list, as its definition has no range.
void tova2::SLCCPTVCNV() { tova::runList(kSlcCptvCnv); }

// The argument is ignored, so callers get the full list of payment forms whatever they pass.
void tovac::SLCFPF(std::string_view /*unused*/) { tova::runList(kSlcFpf); }

}  // namespace velt1
