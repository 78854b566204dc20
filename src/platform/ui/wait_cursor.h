// The wait cursor while a procedure works without letting events through.
// Nested ones keep it until the outermost ends.
#pragma once

namespace velt1::ui {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace velt1::ui
