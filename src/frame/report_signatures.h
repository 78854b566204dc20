// The band a voucher report closes with: the user who made it over the first
// of three signature lines, "Elaboro", "Aprobo" and "Reviso".
#pragma once

#include "platform/report/report_definition.h"

namespace velt1::frame {

// The detail band "signatures"; `user` is printed above "Elaboro".
report::Band signaturesBand(report::Binding user);

}  // namespace velt1::frame
