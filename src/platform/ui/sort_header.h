// The sort-header object of a list: a click on a column header sorts the
// browse by that column, a second click on it reverses it, clicks on other
// columns add them after the ones already sorted, and each sorted header
// shows its place as "[n]". Clearing returns the list to its key order. The
// sort is kept nowhere: it lasts while the window is open.
//
//   ui::SortHeaderClass sortHeader(manager, browse);
//   sortHeader.Init();
//
// Columns that show something other than a column of the list's table (a
// related table's, a local) do not sort; a click on them does nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/browse_class.h"
#include "platform/ui/window_component.h"
#include "platform/ui/window_manager.h"

namespace velt1::ui {

class SortHeaderClass : public WindowComponent {
 public:
  struct Sorted {
    int column = 0;  // 1-based column of the list
    bool descending = false;
    friend bool operator==(const Sorted&, const Sorted&) = default;
  };

  SortHeaderClass(WindowManager& manager, BrowseClass& browse);
  ~SortHeaderClass() override;
  SortHeaderClass(const SortHeaderClass&) = delete;
  SortHeaderClass& operator=(const SortHeaderClass&) = delete;

  // Starts with no sort (there is no settings file to take one from).
  void Init();
  // Header clicks and the clear command of the browse's list.
  Level TakeEvent(const Event& event) override;
  // Ends with the window: the sort is forgotten.
  void Kill() override;

  void Click(int column);
  void ClearSort();
  const std::vector<Sorted>& sorted() const { return sorted_; }

 private:
  friend class BrowseClass;
  // The browse put another order in force: the header sort is gone.
  void dropped();
  void showHeaders();

  WindowManager& manager_;
  BrowseClass* browse_;
  std::vector<std::string> headers_;  // the definition's texts
  std::vector<Sorted> sorted_;
};

}  // namespace velt1::ui
