// The file dialogue of the front end.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/display.h"

namespace velt1::ui {

// The file the person chose; nullopt when cancelled or without a front end.
std::optional<std::string> chooseFile(const FileRequest& request);

}  // namespace velt1::ui
