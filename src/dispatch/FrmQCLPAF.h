// The form of one dispatch criterion (the entry in the criteria queue's
// buffer): its priority and its From and To, with the lookups of items,
// warehouses, requests and dates; "Aceptar" writes it back with its
// defaults.
#pragma once

namespace velt1::dispatch {

void FrmQCLPAF();

}  // namespace velt1::dispatch
