// The events a window's loop handles. Field events concern one control
// (its number); window events concern the window, and for an alerted key
// the control is the one that had the focus.
#pragma once

#include "platform/ui/keys.h"

namespace velt1::ui {

enum class EventKind {
  Accepted,      // the person left a changed entry, pressed a button, confirmed a list row
  Selected,      // a control got the focus
  NewSelection,  // another row of a list, or another choice, became the selected one
  AlertKey,      // a key the window alerted
  Timer,         // the window's timer ran out
  OpenWindow,
  CloseWindow,
  HeaderPressed,  // a list's column header was clicked (column), or its sort cleared (column 0)
  MenuChosen,     // an item of a list's context menu was chosen (column: the 1-based item)
};

struct Event {
  EventKind kind = EventKind::OpenWindow;
  int control = 0;
  KeyCode key = 0;
  int column = 0;  // HeaderPressed: the 1-based column
};

inline bool isWindowEvent(EventKind kind) {
  return kind == EventKind::AlertKey || kind == EventKind::Timer || kind == EventKind::OpenWindow ||
         kind == EventKind::CloseWindow;
}

}  // namespace velt1::ui
