// The selection lists of TALVERO, each a definition of the generic list.
#include "components/tova/selection_list.h"
#include "interfaces/talvero.h"

namespace velt1 {
namespace {

// GRUPO has no column here, since the range makes it the same on every row.
constexpr tova::Column kWadColumns[] = {{"CODIGO", "Codigo", "@s40"},
                                        {"CAMPO_1", "Dato 1", "@s40"},
                                        {"CAMPO_2", "Dato 2", "@s40"},
                                        {"CAMPO_3", "Dato 3", "@s40"}};
// WADLLAVE is GRUPO then CODIGO: the one ranged column holds GRUPO to the value in the WAD buffer,
// and the locator searches CODIGO within that group.
constexpr tova::ListDef kBrwWad{.title = "Datos Adicionales",
                                .table = "WAD",
                                .key = "WADLLAVE",
                                .ranged = 1,
                                .locator = "CODIGO",
                                .columns = kWadColumns,
                                .opensAtPrepared = true};

}  // namespace

void vorta::BRWWAD() { tova::runList(kBrwWad); }

}  // namespace velt1
