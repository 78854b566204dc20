// The front-end boundary: the only way out of the library to a person.
//
// Procedures run on threads of their own; the front end lives on its own
// thread. A Display is called from procedure threads and hands what it is
// given to the front end through queues, so every implementation is safe to
// call from several threads at once. Widgets never call into the library:
// what the person does comes back through nextInput().
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/ui/list_page.h"
#include "platform/ui/message.h"
#include "platform/ui/window_view.h"

namespace velt1::ui {

using WindowId = int;

// nextInput waits until something comes.
inline constexpr std::chrono::milliseconds kWaitForever{-1};

struct FileRequest {
  std::string title;
  std::string filter;   // "Texto|*.txt|Todos|*.*"
  std::string initial;  // folder or file shown first
  bool save = false;    // choosing a file to write
};

class Display {
 public:
  virtual ~Display() = default;

  virtual WindowId openWindow(const WindowView& view) = 0;
  virtual void closeWindow(WindowId window) = 0;
  virtual void publish(WindowId window, const WindowUpdate& update) = 0;
  // The visible page of a list, its cells formatted.
  virtual void publishPage(WindowId window, int control, const ListPage& page) = 0;

  // What the person did next in the window, waiting at most `wait` (zero:
  // only what is pending already; kWaitForever: until something comes);
  // nullopt when nothing came in time.
  virtual std::optional<Input> nextInput(WindowId window, std::chrono::milliseconds wait) = 0;

  // A modal message; its text carries line feeds. Answers the button pressed.
  virtual unsigned message(const MessageRequest& request) = 0;

  virtual std::string clipboard() = 0;
  virtual void setClipboard(const std::string& text) = 0;
  virtual void setWaitCursor(bool on) = 0;
  // The file the person chose; nullopt when cancelled.
  virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;
};

}  // namespace velt1::ui
