// The popup menu of a list: items a front end may offer on the list's
// context menu, each with the action it runs. A procedure may remove the
// whole menu (it then offers nothing).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velt1::ui {

class PopupMenu {
 public:
  void AddItem(std::string_view text, std::function<void()> action);
  // The texts offered, in order; none once the menu is removed.
  std::vector<std::string> items() const;
  // Runs item `item` (1-based); false when the menu offers no such item.
  bool Ask(int item);
  void Kill() { removed_ = true; }
  bool removed() const { return removed_; }

 private:
  struct Item {
    std::string text;
    std::function<void()> action;
  };
  std::vector<Item> items_;
  bool removed_ = false;
};

}  // namespace velt1::ui
