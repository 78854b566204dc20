// The values the controls show: from their variables, and back from what the
// person typed.
#include "platform/core/text.h"
#include "platform/ui/field_text.h"
#include "platform/ui/window.h"

namespace velt1::ui {
namespace {

// Choices are counted from 1, hence the minus one when a choice's text is read; with no match the
// contents are empty.
void showValue(Control& c, const db::Value& value) {
  ControlState& s = c.state;
  s.value = plainText(value);
  switch (c.kind()) {
    case ControlKind::Check:
      // Only the first choice means checked: any other value, once both sides are clipped, shows
      // as unchecked. The control must have at least one choice.
      s.checked = clip(s.value) == clip(c.choices[0].value);
      break;
    case ControlKind::DropList:
    case ControlKind::Option:
      s.choice = choiceOfValue(c.choices, s.value);
      s.contents = s.choice > 0 ? c.choices[static_cast<std::size_t>(s.choice - 1)].text : std::string();
      break;
    case ControlKind::Combo:
      s.choice = choiceOfValue(c.choices, s.value);
      s.contents = shownText(value, c.picture);
      break;
    default:
      s.contents = shownText(value, c.picture);
  }
}

}  // namespace

void Window::display() {
  for (Control& c : controls_) display(c);
}

void Window::display(Control& c) {
  if (c.binding.bound()) showValue(c, c.binding.get());
}

// False means the text was refused: assign is not reached, so the variable and the shown state
// stay as they were.
bool Window::take(Control& c, std::string_view typed) {
  db::Value value;
  switch (c.kind()) {
    case ControlKind::DropList:
    case ControlKind::Option: {
      const int choice = choiceOfText(c.choices, typed);
      if (choice == 0) return false;
      value = db::Value{c.choices[static_cast<std::size_t>(choice - 1)].value};
      break;
    }
    default: {
      // Without a variable there is no type to follow, so the entry is read as text.
      const bool textTarget = c.binding.bound() ? c.binding.holdsText() : true;
      auto typedAs = typedValue(typed, c.picture, textTarget);
      if (!typedAs) return false;
      // A spin box with a range refuses what lies outside it.
      const ControlDef& def = *c.def;
      // Equal bounds mean no range. Both ends are allowed: with low 1 and high 5, 5 passes and 6
      // is refused.
      if (c.kind() == ControlKind::Spin && def.high > def.low) {
        const double n = numberOf(*typedAs);
        if (n < def.low || n > def.high) return false;
      }
      value = std::move(*typedAs);
    }
  }
  assign(c, value);
  return true;
}

void Window::setValue(std::string_view name, const db::Value& value) {
  if (Control* c = control(name)) assign(*c, value);
}

void Window::assign(Control& c, const db::Value& value) {
  if (c.binding.bound()) {
    c.binding.set(value);
    // Reads the value back, so the control shows what the variable now gives.
    display(c);
  } else {
    showValue(c, value);
  }
}

ListPage Window::page(const Control& list) const {
  if (list.source == nullptr) return {};
  ListPage page = list.source->page(list.pageRows());
  for (auto& row : page.rows) {
    // Cells beyond the last picture keep their text unchanged.
    for (std::size_t i = 0; i < row.size() && i < list.columnPictures.size(); ++i) {
      row[i].text = shownText(db::Value{row[i].text}, list.columnPictures[i]);
    }
  }
  return page;
}

}  // namespace velt1::ui
