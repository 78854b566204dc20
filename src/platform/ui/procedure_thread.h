// Each procedure the host starts runs on a thread of its own, with the
// host's display as the thread's display.
#pragma once

#include <functional>
#include <thread>

namespace velt1::ui {

class Display;

// Starts `body` on a new thread whose display is `display`.
std::thread startProcedure(Display& display, std::function<void()> body);

}  // namespace velt1::ui
