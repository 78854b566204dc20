/*
 * Reads and writes the clipboard through the calling thread's display when it has one, and
 * otherwise through a single text shared by all threads without a display, created on first use.
 */
#include "platform/ui/clipboard.h"

#include "platform/core/shared_value.h"
#include "platform/ui/display.h"
#include "platform/ui/thread_state.h"

namespace velt1::ui {
namespace {

Shared<std::string>& processClipboard() {
  static Shared<std::string> text;
  return text;
}

}  // namespace

void setClipboard(std::string_view text) {
  if (Display* display = threadState().display) display->setClipboard(std::string(text));
  else processClipboard().set(std::string(text));
}

std::string clipboard() {
  if (Display* display = threadState().display) return display->clipboard();
  return processClipboard().get();
}

}  // namespace velt1::ui
