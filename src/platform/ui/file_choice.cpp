/*
 * Hands a file request to the display held by threadState(), and answers nullopt when there is
 * none.
 */
#include "platform/ui/file_choice.h"

#include "platform/ui/thread_state.h"

namespace velt1::ui {

std::optional<std::string> chooseFile(const FileRequest& request) {
  Display* display = threadState().display;
  if (display == nullptr) return std::nullopt;
  return display->chooseFile(request);
}

}  // namespace velt1::ui
