// The dispatch family of classification criteria: the ten criteria of the
// classified dispatch report, the defaults an accepted criterion takes, and
// the condition and order composed from the used ones.
#pragma once

#include <string>
#include <string_view>

#include "dispatch/classification_criteria.h"
#include "platform/core/date_time.h"

namespace velt1::dispatch {

struct ComposedCriteria {
  std::string filter;  // without WHERE; empty when nothing is used
  std::string order;   // without ORDER BY
};

// Empties the queue and adds the ten criteria in their order.
void LlenarCriterios(CriteriaQueue& queue);

// The picture of dates in statements, from "Sys:FormatFecha": "@D12" or
// "@D10"; any other value reads as "@D12".
std::string datePicture();

// The defaults of a used criterion as it is accepted: "Fecha Pedido" without
// bounds runs from a year before `today` to `today`; any other without a To
// runs up to twenty "Z".
void applyAcceptDefaults(QCLEntry& entry, Date today);

// The condition and order of the used criteria in queue order, each bound a
// literal ("Fecha Pedido" as a date in `picture`), the item (and the
// delivering warehouse) appended to the order when not chosen.
ComposedCriteria ArmarFiltroOrden(const CriteriaQueue& queue, std::string_view picture);

}  // namespace velt1::dispatch
