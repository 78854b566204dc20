/*
 * Rewrites each "|" as a line break in a copy of the request, leaving the caller's text intact,
 * before the thread's display shows it.
 */
#include "platform/ui/message.h"

#include "platform/ui/display.h"
#include "platform/ui/thread_state.h"

namespace velt1::ui {

unsigned message(const MessageRequest& request) {
  Display* display = threadState().display;
  const unsigned fallback = request.defaultButton != 0 ? request.defaultButton : kButtonOk;
  if (display == nullptr) return fallback;
  MessageRequest shown = request;
  for (char& c : shown.text) {
    if (c == '|') c = '\n';
  }
  return display->message(shown);
}

}  // namespace velt1::ui
