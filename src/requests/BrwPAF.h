// The request browse: the requests of the user's company and warehouse that
// still have something to deliver, with their undelivered items, the
// recipient's quota, the header and item forms, authorisation and the
// support report.
#pragma once

namespace velt1::requests {

void BrwPAF();

}  // namespace velt1::requests
