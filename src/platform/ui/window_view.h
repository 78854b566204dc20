// What passes between a window and the front end: the whole window when it
// opens, the changed properties while it runs, and what the person did.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/control_def.h"
#include "platform/ui/keys.h"

namespace velt1::ui {

struct ListColumnView {
  std::string header;
  std::string group;
  std::string picture;
  int width = 0;  // characters
  int units = 0;  // dialogue units
  bool right = false;  // data right-aligned whatever the picture
};

struct ControlView {
  int number = 0;
  std::string name;
  ControlKind kind = ControlKind::String;
  int parent = 0;
  std::string picture;
  std::vector<std::string> choices;  // their texts
  std::vector<ListColumnView> columns;
  int rows = 0;
  double low = 0;
  double high = 0;
  bool defaultButton = false;
  std::string icon;  // buttons: the icon file
  ControlState state;
};

struct WindowView {
  std::string title;
  std::string status;
  int focus = 0;
  std::vector<ControlView> controls;  // in window order; controls[i].number is i + 1
};

struct WindowUpdate {
  std::string title;
  std::string status;
  int focus = 0;
  std::vector<std::pair<int, ControlState>> controls;  // number and new state
};

enum class InputKind {
  Type,      // text typed into a control and the control left (control, text)
  Press,     // a button pressed or a check box clicked (control)
  Choose,    // a row of a list clicked (control, row)
  Activate,  // a row of a list double-clicked or confirmed with Enter (control, row)
  Scroll,    // a list scrolled (control, scroll)
  Locate,    // text typed into a list to find a row (control, text)
  Key,       // a key pressed in a control, 0 for the focused one (control, key)
  Focus,     // the focus moved to a control (control)
  Close,     // the window's close button
  HeaderClick,  // a list's column header clicked (control, column)
  HeaderClear,  // the clear-sort command of a list's header (control)
  MenuChoose,   // an item of a list's context menu chosen (control, row = 1-based item)
};

enum class ScrollAction { RowUp, RowDown, PageUp, PageDown, First, Last };

struct Input {
  InputKind kind = InputKind::Close;
  int control = 0;
  std::string text{};
  int row = 0;  // 1-based row of the visible page
  ScrollAction scroll = ScrollAction::RowDown;
  KeyCode key = 0;
  int column = 0;  // 1-based column of a list
};

}  // namespace velt1::ui
