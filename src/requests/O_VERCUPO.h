// The recipient's dispatch quota: how much of it the requests of the
// recipient in the current warehouse leave, over the period of days that
// ends on the date of the request in the PAF buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/velt1_entry.h"

namespace velt1::ui {
class WindowManager;
}

namespace velt1::requests {

// The quota minus the value used, with PAF:VLRCUPO, PAF:PERIODICIDAD and
// GLO:VLRUTILIZADO set; 0 when the request has no recipient or the
// recipient no positive quota and period. `messageSwitch` 1 shows a message
// when the quota is exceeded. A caller's window lets its pending events
// through every 100 rows of the sum.
double O_VERCUPO(std::string_view recipient, std::uint8_t messageSwitch, ui::WindowManager* window = nullptr);

}  // namespace velt1::requests

extern "C" {
// O_VERCUPO for the host, under its exported name (also found through
// velt1_find_export, converted to velt1_quota_entry).
VELT1_EXPORT double O_VERCUPO(const char* recipient, unsigned char messageSwitch);
typedef double (*velt1_quota_entry)(const char*, unsigned char);
}
