// The window run-time's state of one thread. Each procedure the host starts
// runs on a thread of its own, and what one call hands to the next (the
// request, the response) belongs to that thread. Take the reference once in
// a function: each thread_local access from a shared library costs a call.
#pragma once

#include <map>
#include <vector>

#include "platform/db/value.h"
#include "platform/ui/request.h"

namespace velt1::ui {

class Display;

struct ThreadState {
  // What a caller asks of the procedure it opens, and what that one answers.
  Request GlobalRequest = Request::None;
  Response GlobalResponse = Response::None;
  // The front end this thread's windows and messages go to; none: windows
  // close as soon as they open and messages answer their default button.
  Display* display = nullptr;
  // Field history: the row each update form (by its window definition) last
  // saved on this thread, column by column.
  std::map<const void*, std::vector<db::Value>> savedRows;
  // Wait cursors alive on this thread; the cursor shows while above 0.
  int waitCursors = 0;
};

ThreadState& threadState();

}  // namespace velt1::ui
