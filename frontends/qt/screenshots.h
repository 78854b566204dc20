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

// Before the QApplication is made: Qt's offscreen platform with one screen
// of 1280×800 at 96 dpi, described by a file written into `folder`.
void useOffscreenScreen(const std::string& folder);

// The look of pictures and of the look-tests, the same on every machine:
// the Fusion style with its own palette, DejaVu Sans at 9 points.
void usePictureLook();

// False when the file cannot be written.
bool saveWindowImage(const ui::WindowView& view, const std::map<int, ui::ListPage>& pages, const std::string& file);
bool saveMessageImage(const ui::MessageRequest& request, const std::string& file);

}  // namespace velt1::qt
