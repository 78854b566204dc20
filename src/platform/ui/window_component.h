// An object that takes part in a window manager's work beside the
// procedure's own code: a browse over a list, the sort-header object of a
// list. The manager hands it each event before its own handling, and tells it
// when the window's alerts are set, when the window is reset and when it
// closes.
#pragma once

#include "platform/core/level.h"
#include "platform/ui/event.h"

namespace velt1::ui {

class WindowComponent {
 public:
  virtual ~WindowComponent() = default;

  // Benign lets the manager go on with the event, Notify consumes it (the
  // loop waits for the next one), Fatal ends the loop.
  virtual Level TakeEvent(const Event&) { return Level::Benign; }
  virtual void SetAlerts() {}
  // The window shows its variables again; with `force` its lists read their
  // rows again (the manager refreshes every list's source itself).
  virtual void Reset(bool /*force*/) {}
  virtual void Kill() {}
};

}  // namespace velt1::ui
