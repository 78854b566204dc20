// The query window of a query by example, over the fields of a list of
// request headers, exported in the test program only as "PRUEBA:CONSULTA"
// so the desktop's look-test reads it as it reads the procedures' windows.
#include "frame/exports.h"
#include "platform/ui/query_list.h"
#include "platform/ui/query_visual.h"

namespace velt1::test {
namespace {

void queryScreen() {
  ui::QueryListVisual visual;
  ui::QueryListClass query;
  query.Init(visual, nullptr, "Velt1:Prueba", nullptr);
  query.QkSupport("QkQBE.ico", "QkLoad.ico");
  query.AddItem({"IDNAVEGACION", "Nro de Navegacion", "@s20", db::ColumnType::Text, true});
  query.AddItem({"PEDIDO", "Solicitud No.", "@s16", db::ColumnType::Text, true});
  query.AddItem({"F_PEDIDO", "Fecha", "@d6.", db::ColumnType::Date, false});
  query.AddItem({"Q_T_PEDIDA", "Solicitada", "@n11.2", db::ColumnType::Real, false});
  query.SetConditions({{"IDNAVEGACION", ui::QueryOperator::BeginsWith, "AB"},
                       {"Q_T_PEDIDA", ui::QueryOperator::Greater, "10"}});
  query.Ask();
}

const frame::Export kQuery{"PRUEBA:CONSULTA", &queryScreen, "Consulta por Ejemplo", "Pruebas"};

}  // namespace
}  // namespace velt1::test
