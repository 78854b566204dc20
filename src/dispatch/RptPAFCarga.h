// The vehicle load sheet "PLANILLA CONTROL CARGUE", exported as
// "VELT1:RPTPAFCARGA": the load rows of the request in GLO:CNSPAF, each lot
// taken broken down into whole pallets, whole boxes and loose units, with
// the item and unit of each row read in GLO:BODEGA.
#pragma once

namespace velt1::dispatch {

void RptPAFCarga();

}  // namespace velt1::dispatch
