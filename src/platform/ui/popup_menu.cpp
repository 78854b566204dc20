/*
 * Keeps the items in the order added, so an item's 1-based place in items() is the number Ask
 * takes; once the menu is removed both offer nothing.
 */
#include "platform/ui/popup_menu.h"

#include <utility>

namespace velt1::ui {

void PopupMenu::AddItem(std::string_view text, std::function<void()> action) {
  items_.push_back({std::string(text), std::move(action)});
}

std::vector<std::string> PopupMenu::items() const {
  std::vector<std::string> out;
  if (removed_) return out;
  for (const Item& item : items_) out.push_back(item.text);
  return out;
}

bool PopupMenu::Ask(int item) {
  if (removed_ || item < 1 || item > static_cast<int>(items_.size())) return false;
  // A copy: the action may add items.
  const std::function<void()> action = items_[static_cast<std::size_t>(item - 1)].action;
  // An item without an action still counts as run.
  if (action) action();
  return true;
}

}  // namespace velt1::ui
