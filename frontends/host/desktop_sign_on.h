// What the desktop's sign-on dialog checks: the host's sign-on routine over
// the chosen database, with the user and password typed and nothing else
// (company, warehouse and period are chosen after it).
#pragma once

#include <string>

#include "desktop_dialogs.h"

namespace velt1::host {

qt::SignOnAnswer checkDesktopSignOn(const std::string& database, const std::string& user, const std::string& password);

}  // namespace velt1::host
