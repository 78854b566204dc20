// Pictures of screens without a display: a published window (with its list
// pages) or a message box, rendered by the offscreen platform and saved as
// PNG. `velt1 run --screenshots` uses them; they need a QApplication.
#pragma once

#include <map>
#include <string>

#include "platform/ui/list_page.h"
#include "platform/ui/message.h"
#include "platform/ui/window_view.h"

namespace velt1::qt {

// False when the file cannot be written.
bool saveWindowImage(const ui::WindowView& view, const std::map<int, ui::ListPage>& pages, const std::string& file);
bool saveMessageImage(const ui::MessageRequest& request, const std::string& file);

}  // namespace velt1::qt
