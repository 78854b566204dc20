// The quantity to deliver of one request item, and its batch when the item
// is managed by batches; exported as "VELT1:FRMPAFDDES". The caller sets
// GlobalRequest (change or view), leaves the request in the PAF buffer, the
// item read in the PAFD buffer and the warehouse's request parameters in the
// VSS buffer, and passes the inventory period; a missing year or month
// ends the form before anything opens.
#pragma once

#include <string_view>

namespace velt1::dispatch {

void FrmPAFDDes(std::string_view year = {}, std::string_view month = {});

}  // namespace velt1::dispatch
