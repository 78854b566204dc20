// The purge confirmation: shows what is about to be purged (the warehouse
// and, for one request, its number and requested total) and purges on
// "Aceptar".
#pragma once

namespace velt1::dispatch {

void WinConfDepura();

}  // namespace velt1::dispatch
