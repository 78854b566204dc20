// The reconciliation of the request in the PAF buffer: after the person
// agrees, each of its items asks for what it received and its totals are
// recomputed (so it counts as fully delivered), both in one transaction;
// the request and its items, before and after, go to the activity log,
// which is then shown.
#pragma once

namespace velt1::dispatch {

// True when the request was reconciled.
bool AskConciliarSolicitud();

}  // namespace velt1::dispatch
