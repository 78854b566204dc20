// The article of a request item as the warehouse that delivers it holds it,
// read alike by every list and form that shows or moves request items.
#pragma once

#include <string>
#include <string_view>

#include "components/qb40/tables.h"

namespace velt1::frame {

// PAFD:BODEGAENTREGA when it is not blank, else PAF:BODEGA.
std::string deliveringWarehouse(const qb40::PAFRecord& request, const qb40::PAFDRecord& item);

// Keyed read of the article of company GLO:CIAUSR into the ART buffer; a row
// not found leaves the buffer cleared and answers false.
bool readArticle(std::string_view warehouse, std::string_view article);

}  // namespace velt1::frame
