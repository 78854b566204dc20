// A control of a built window: its row of the definition, the variable it
// holds, and the properties a procedure changes while the window runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/picture.h"
#include "platform/ui/binding.h"
#include "platform/ui/choices.h"
#include "platform/ui/control_def.h"
#include "platform/ui/list_page.h"

namespace velt1::ui {

class ListSource;

// What the front end shows of a control; published whenever it changes.
struct ControlState {
  std::string text;      // caption
  std::string contents;  // the value as shown: entry text, chosen choice's text
  std::string value;     // the variable's value as plain text
  std::string tip;
  bool hidden = false;
  bool disabled = false;
  bool readOnly = false;
  bool required = false;
  bool checked = false;  // check boxes
  int choice = 0;        // drop lists, combos and option groups: 1-based, 0 for none; sheets: the tab in front
  // Lists: the column headers as shown now; empty while they are the
  // definition's.
  std::vector<std::string> headers;
  // Lists: the items of the list's context menu, in order; none when the
  // list offers no menu.
  std::vector<std::string> menu;
  Colour colour = kNoColour;
  Colour background = kNoColour;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

struct Control {
  const ControlDef* def = nullptr;
  int number = 0;  // 1-based place in the definition
  std::string name;
  int parent = 0;  // number of the sheet, tab or group holding it; 0 the window
  Binding binding;
  std::optional<Picture> picture;
  std::vector<Choice> choices;
  ControlState state;
  // Lists: where the rows come from, and the pictures of the columns.
  ListSource* source = nullptr;
  std::vector<std::optional<Picture>> columnPictures;

  ControlKind kind() const { return def->kind; }
  // Entries, texts, spins, combos, drop lists, option groups and check
  // boxes: the controls through which a person gives a value.
  bool takesValue() const;
  int pageRows() const { return def->rows > 0 ? def->rows : 10; }
};

}  // namespace velt1::ui
