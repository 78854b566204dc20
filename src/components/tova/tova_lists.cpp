// The selection lists of the sibling libraries: each a definition of the
// generic list (selection_list.h).
#include "components/tova/selection_list.h"
#include "interfaces/tova.h"

namespace velt1 {
namespace {

using tova::Column;
using tova::ListDef;

constexpr Column kTraColumns[] = {
    {"TRANS", "Trans", "@s2"}, {"DESCRIPCION", "Descripcion", "@s40"}, {"TIPO", "Tipo", "@s2"}};
constexpr ListDef kSlcTra{.title = "Tipos de Transaccion",
                          .table = "TRA",
                          .key = "TRALLAVE",
                          .ranged = 1,
                          .locator = "TRANS",
                          .columns = kTraColumns};

constexpr Column kProColumns[] = {
    {"IDTERCERO", "Tercero", "@s20"}, {"NIT", "Nit", "@s20"}, {"RAZONSOCIAL", "Razon Social", "@s60"}};
constexpr ListDef kBrwPro{.title = "Terceros",
                          .table = "PRO",
                          .key = "PROLLAVE",
                          .locator = "IDTERCERO",
                          .columns = kProColumns};

constexpr Column kCnvColumns[] = {{"CONVENIO", "Convenio", "@s20"},
                                  {"DESCRIPCION", "Descripcion", "@s60"},
                                  {"IDTERCERO", "Tercero", "@s20"}};
constexpr ListDef kSlcCnv{.title = "Convenios de Facturacion",
                          .table = "CNV",
                          .key = "CNVLLAVE",
                          .locator = "CONVENIO",
                          .columns = kCnvColumns};

constexpr Column kCptvColumns[] = {{"CONCEPTO", "Concepto", "@s4"},
                                   {"CONVENIO", "Convenio", "@s20"},
                                   {"DESCRIPCION", "Descripcion", "@s60"}};
constexpr ListDef kSlcCptvCnv{.title = "Conceptos de Convenio",
                              .table = "CPTV",
                              .key = "CPTVLLAVE",
                              .locator = "CONCEPTO",
                              .columns = kCptvColumns};

}  // namespace

void tova1::SLCTRA() { tova::runList(kSlcTra); }
void tova0::BRWPRO() { tova::runList(kBrwPro); }
void tova2::SLCCNV() { tova::runList(kSlcCnv); }
void tova2::SLCCPTVCNV() { tova::runList(kSlcCptvCnv); }

}  // namespace velt1
