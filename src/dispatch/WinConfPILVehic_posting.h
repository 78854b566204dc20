// The posting run of the vehicle dispatch confirmation: every item of the
// request with a quantity to deliver, checked and taken from its lots
// lowest first, written as load rows, transaction headers and lines, with
// the balances of each line recomputed, the items marked and the request's
// totals and state updated, all in one database transaction. Refused items
// are only skipped; their messages wait for the caller, which shows them
// once the tables are free.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "components/qb40/tables.h"

namespace velt1::dispatch {

// A message for the person, shown after the run.
struct PostingMessage {
  std::string text;
  std::string caption;
};

struct VehiclePostingOutcome {
  bool committed = false;  // the run's writes stand (possibly none)
  bool busy = false;       // the tables stayed locked: nothing was tried
  std::string failure;     // the stop text of a failed write: nothing stays
  int itemsPosted = 0;
  double delivered = 0;              // sum of the posted quantities to deliver
  std::string lastWarehouse;         // delivering warehouse of the last item examined
  std::vector<PostingMessage> refusals;  // in item order
};

// Called after each item examined: the share of the request's items done
// (0 to 100) and the text under "Articulo : ".
using PostingProgress = std::function<void(int percent, const std::string& text)>;

// Posts the request `cnspaf` with the exit transaction `type`. GLO:BODEGA
// is switched per item and put back before it returns; GLO:ANO and GLO:MES
// are left at today's period when an item was posted.
VehiclePostingOutcome ConfirmarSalidaVehiculo(const std::string& cnspaf, const qb40::TRARecord& type,
                                              const PostingProgress& progress = {});

}  // namespace velt1::dispatch
