// The purge of exit requests on which nothing was delivered: a request goes
// with all its items, and only when neither its delivered total nor any item's
// delivered or pending quantity is above 0, so no item is left without its
// header. Each purge is one transaction over PAF and PAFD: busy tables, a
// failed statement or a failed commit leave every request as it was, and the
// person is told why.
#pragma once

#include <string_view>

#include "platform/core/date_time.h"

namespace velt1::dispatch {

enum class PurgeOutcome { Done, Busy, NotFound, Refused, Failed };

// The request of the user's company with that number: the one of the current
// warehouse, else the first of another warehouse. Found, it stands in the PAF
// buffer; not found, the buffer is cleared but for company and number.
bool fetchRequestByNumber(std::string_view number);

// Every undelivered request of the user's company and current warehouse whose
// request date lies from `first` to `last`, both included; a request with an
// item delivered or still to deliver is passed over.
PurgeOutcome purgeGeneral(Date first, Date last);

// The request of that number (see fetchRequestByNumber); a missing one gives
// "Solicitud no encontrada" and one with a quantity delivered or to deliver is
// refused, with nothing deleted.
PurgeOutcome purgeParticular(std::string_view number);

}  // namespace velt1::dispatch
