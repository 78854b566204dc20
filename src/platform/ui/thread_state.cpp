/*
 * Gives each thread its own state, built at first use.
 */
#include "platform/ui/thread_state.h"

namespace velt1::ui {

ThreadState& threadState() {
  thread_local ThreadState state;
  return state;
}

}  // namespace velt1::ui
