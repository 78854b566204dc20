/*
 * Counts the wait cursors alive on the thread: the step from 0 to 1 turns the display's cursor on,
 * the step back to 0 turns it off.
 */
#include "platform/ui/wait_cursor.h"

#include "platform/ui/display.h"
#include "platform/ui/thread_state.h"

namespace velt1::ui {

WaitCursor::WaitCursor() {
  ThreadState& state = threadState();
  if (state.waitCursors++ == 0 && state.display != nullptr) state.display->setWaitCursor(true);
}

WaitCursor::~WaitCursor() {
  ThreadState& state = threadState();
  if (--state.waitCursors == 0 && state.display != nullptr) state.display->setWaitCursor(false);
}

}  // namespace velt1::ui
