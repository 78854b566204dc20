/*
 * Sets the new thread's display before running the body; the display, held by reference, must
 * outlive it.
 */
#include "platform/ui/procedure_thread.h"

#include <utility>

#include "platform/ui/thread_state.h"

namespace velt1::ui {

std::thread startProcedure(Display& display, std::function<void()> body) {
  return std::thread([&display, body = std::move(body)] {
    threadState().display = &display;
    body();
  });
}

}  // namespace velt1::ui
