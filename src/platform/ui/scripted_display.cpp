/*
 * Connects procedure threads with a script through one ScriptState, guarded by a single mutex and
 * announced by a single condition variable. Procedure threads publish windows and pages, then
 * block in nextInput or message; the script's thread waits for a state, reads it and queues inputs
 * or answers. The idle flags and input queues together tell the script when a thread has handled
 * what it was sent. Once the state is abandoned, blocked threads wake and get closing answers.
 */
#include "platform/ui/scripted_display.h"

#include <utility>

#include "platform/core/text.h"

namespace velt1::ui {
namespace {

// Control numbers start at 1. Null for 0 or another number out of range is what ends the climb
// through parents in hiddenIn and disabledIn.
const ControlView* controlAt(const WindowView& view, int number) {
  if (number < 1 || number > static_cast<int>(view.controls.size())) return nullptr;
  return &view.controls[static_cast<std::size_t>(number - 1)];
}

}  // namespace

const ControlView* findControl(const WindowView& view, std::string_view name) {
  const std::string wanted = upper(name);
  for (const ControlView& c : view.controls) {
    // Controls without a name are skipped, so an empty name finds nothing.
    if (!c.name.empty() && upper(c.name) == wanted) return &c;
  }
  return nullptr;
}

// Climbs from the control to its parents, so a visible button in a hidden group counts as hidden.
// An unknown number gives false.
bool hiddenIn(const WindowView& view, int number) {
  for (const ControlView* c = controlAt(view, number); c != nullptr; c = controlAt(view, c->parent)) {
    if (c->state.hidden) return true;
  }
  return false;
}

bool disabledIn(const WindowView& view, int number) {
  for (const ControlView* c = controlAt(view, number); c != nullptr; c = controlAt(view, c->parent)) {
    if (c->state.disabled) return true;
  }
  return false;
}

// The queues are checked before the idle flag because send() leaves that flag alone: a thread that
// was idle still reads as idle until nextInput takes the input. A thread with no idle entry has
// not asked for input yet and is not settled.
bool ScriptState::settled(std::thread::id thread) const {
  for (const auto& [id, w] : windows) {
    if (w.thread == thread && w.open && !w.inputs.empty()) return false;
  }
  if (ended.count(thread) != 0) return true;
  const auto found = idle.find(thread);
  return found != idle.end() && found->second;
}

std::string controlText(const ControlView& c) {
  switch (c.kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::Option:
    case ControlKind::Progress: return c.state.contents;
    case ControlKind::String: return c.state.contents.empty() ? c.state.text : c.state.contents;
    default: return c.state.text;
  }
}

// Takes the first button of this order that the message offers: Yes and No give No, OK and Cancel
// give Cancel. The default is used only when none of them is offered.
unsigned safestButton(unsigned buttons, unsigned defaultButton) {
  for (unsigned b : {kButtonCancel, kButtonNo, kButtonAbort, kButtonIgnore, kButtonOk, kButtonRetry, kButtonYes}) {
    if ((buttons & b) != 0) return b;
  }
  return defaultButton;
}

// Must run on the procedure's own thread, whose id ties the window to its idle flag. Ids start at
// 1, which leaves 0 free to mean no window.
WindowId ScriptedDisplay::openWindow(const WindowView& view) {
  std::lock_guard lock(mutex_);
  const WindowId id = ++lastWindow_;
  ScriptWindow& w = state_.windows[id];
  w.id = id;
  w.thread = std::this_thread::get_id();
  w.view = view;
  changed_.notify_all();
  return id;
}

void ScriptedDisplay::closeWindow(WindowId window) {
  std::lock_guard lock(mutex_);
  if (auto found = state_.windows.find(window); found != state_.windows.end()) {
    // The entry stays in the map, so the script can still see that the window closed and which
    // thread owned it; inputs not yet taken are dropped.
    found->second.open = false;
    found->second.inputs.clear();
  }
  changed_.notify_all();
}

void ScriptedDisplay::publish(WindowId window, const WindowUpdate& update) {
  std::lock_guard lock(mutex_);
  auto found = state_.windows.find(window);
  if (found == state_.windows.end()) return;
  WindowView& view = found->second.view;
  view.title = update.title;
  view.status = update.status;
  view.focus = update.focus;
  for (const auto& [number, state] : update.controls) {
    if (number >= 1 && number <= static_cast<int>(view.controls.size())) {
      ControlView& control = view.controls[static_cast<std::size_t>(number - 1)];
      // Compared before the state is overwritten: only a changed value counts as progress and
      // extends the wait in waitUntil.
      if (control.kind == ControlKind::Progress && control.state.value != state.value) {
        lastProgress_ = std::chrono::steady_clock::now();
      }
      control.state = state;
    }
  }
  changed_.notify_all();
}

void ScriptedDisplay::publishPage(WindowId window, int control, const ListPage& page) {
  std::lock_guard lock(mutex_);
  if (auto found = state_.windows.find(window); found != state_.windows.end()) found->second.pages[control] = page;
  changed_.notify_all();
}

// A negative wait blocks until there is input, zero only polls, and a positive one is an upper
// limit. Nullopt means nothing came in time, and the thread then stays marked idle, so a polling
// pass can count as settled.
std::optional<Input> ScriptedDisplay::nextInput(WindowId window, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  auto found = state_.windows.find(window);
  if (found == state_.windows.end()) return Input{InputKind::Close};
  ScriptWindow& w = found->second;
  const std::thread::id self = std::this_thread::get_id();
  const auto ready = [&] { return state_.abandoned || !w.inputs.empty(); };
  if (!ready()) {
    state_.idle[self] = true;
    changed_.notify_all();
    if (wait < std::chrono::milliseconds(0)) changed_.wait(lock, ready);
    else if (wait > std::chrono::milliseconds(0)) changed_.wait_for(lock, wait, ready);
  }
  if (state_.abandoned) return Input{InputKind::Close};
  if (w.inputs.empty()) return std::nullopt;
  Input input = std::move(w.inputs.front());
  w.inputs.pop_front();
  // Cleared under the same lock that removed the input, so settled() cannot see an empty queue
  // with the old idle flag.
  state_.idle[self] = false;
  changed_.notify_all();
  return input;
}

unsigned ScriptedDisplay::message(const MessageRequest& request) {
  std::unique_lock lock(mutex_);
  const std::thread::id self = std::this_thread::get_id();
  const int id = ++lastMessage_;
  ScriptMessage& m = state_.messages[id];
  m.id = id;
  m.thread = self;
  m.request = request;
  // A thread showing a message counts as idle, so a script step that brings up the message can
  // finish and the script can go on to answer it.
  state_.idle[self] = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return state_.abandoned || m.answer.has_value(); });
  state_.idle[self] = false;
  const unsigned button = m.answer ? *m.answer : safestButton(request.buttons, request.defaultButton);
  // Stored for an abandoned message too, so it no longer looks unanswered.
  m.answer = button;
  m.done = true;
  changed_.notify_all();
  return button;
}

std::string ScriptedDisplay::clipboard() {
  std::lock_guard lock(mutex_);
  return state_.clipboard;
}

void ScriptedDisplay::setClipboard(const std::string& text) {
  std::lock_guard lock(mutex_);
  state_.clipboard = text;
  changed_.notify_all();
}

void ScriptedDisplay::setWaitCursor(bool on) {
  std::lock_guard lock(mutex_);
  state_.waitCursor = on;
  changed_.notify_all();
}

// Does not wait for the script: answers must be queued beforehand, and an empty queue gives no
// file.
std::optional<std::string> ScriptedDisplay::chooseFile(const FileRequest&) {
  std::lock_guard lock(mutex_);
  if (state_.abandoned || state_.fileAnswers.empty()) return std::nullopt;
  auto answer = std::move(state_.fileAnswers.front());
  state_.fileAnswers.pop_front();
  return answer;
}

// `ready` runs with the mutex held, so it must not call back into the display; the same goes for
// the callbacks of inspect and change.
bool ScriptedDisplay::waitUntil(Deadline deadline, const std::function<bool(const ScriptState&)>& ready) {
  std::unique_lock lock(mutex_);
  // The time allowed counts from the last advance of a progress bar: a long
  // pass that keeps advancing is waited for.
  const auto allowed = deadline - std::chrono::steady_clock::now();
  while (!changed_.wait_until(lock, deadline, [&] { return ready(state_); })) {
    // With 5 s allowed from time 0 and progress last seen at 3 s, the wait that ends at 5 s is
    // extended to 8 s. Without newer progress the sum does not pass the deadline and the wait
    // fails.
    if (lastProgress_ + allowed <= deadline) return false;
    deadline = lastProgress_ + allowed;
  }
  return true;
}

void ScriptedDisplay::inspect(const std::function<void(const ScriptState&)>& read) {
  std::lock_guard lock(mutex_);
  read(state_);
}

void ScriptedDisplay::change(const std::function<void(ScriptState&)>& write) {
  std::lock_guard lock(mutex_);
  write(state_);
  changed_.notify_all();
}

void ScriptedDisplay::send(WindowId window, Input input) {
  change([&](ScriptState& s) {
    // An input for a closed or unknown window is dropped silently.
    if (auto found = s.windows.find(window); found != s.windows.end() && found->second.open) {
      found->second.inputs.push_back(std::move(input));
    }
  });
}

void ScriptedDisplay::answer(int message, unsigned button) {
  change([&](ScriptState& s) {
    auto found = s.messages.find(message);
    if (found == s.messages.end()) return;
    found->second.answer = button;
    // Cleared here rather than when the thread wakes, or a script checking straight after the
    // answer would find the thread still idle and take it as settled.
    s.idle[found->second.thread] = false;
  });
}

void ScriptedDisplay::procedureStarted(std::thread::id thread) {
  change([&](ScriptState& s) {
    s.ended.erase(thread);
    s.idle.erase(thread);
  });
}

void ScriptedDisplay::procedureEnded(std::thread::id thread, std::string failure) {
  change([&](ScriptState& s) {
    s.ended.insert(thread);
    // Only the first failure is kept; an empty text means the procedure ended normally.
    if (!failure.empty() && s.procedureFailure.empty()) s.procedureFailure = std::move(failure);
  });
}

void ScriptedDisplay::abandon() {
  change([](ScriptState& s) { s.abandoned = true; });
}

}  // namespace velt1::ui
