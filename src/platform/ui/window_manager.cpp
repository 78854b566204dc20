/*
 * Runs a procedure's window from request to response. Run() takes the request in Init, loops in
 * Ask and closes in Kill. Each event passes through handle, which stores it as the current event
 * and calls TakeEvent; a Fatal answer sets ended_ for good. Closing goes through the queue:
 * close() records the response and posts CloseWindow, and the loop ends when TakeWindowEvent
 * receives it.
 */
#include "platform/ui/window_manager.h"

#include <algorithm>

#include "platform/ui/thread_state.h"

namespace velt1::ui {

WindowManager::WindowManager(Window& window) : window_(window) {
  okControl = window_.number("?OK");
  cancelControl = window_.number("?Cancel");
}

WindowManager::~WindowManager() = default;

Level WindowManager::Init() {
  ThreadState& thread = threadState();
  request = thread.GlobalRequest;
  // Cleared so that a procedure started from here without a request of its own does not inherit
  // this one.
  thread.GlobalRequest = Request::None;
  thread.GlobalResponse = Response::None;
  response = Response::Cancelled;
  return Level::Benign;
}

void WindowManager::Open() { window_.open(); }

void WindowManager::PrimeFields() {}

void WindowManager::SetAlerts() {
  alertsSet_ = true;
  for (WindowComponent* item : items_) item->SetAlerts();
}

void WindowManager::AddItem(WindowComponent& item) {
  if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.push_back(&item);
}

void WindowManager::RemoveItem(WindowComponent& item) { std::erase(items_, &item); }

Level WindowManager::Ask() {
  if (killed_) return Level::Notify;
  if (!window_.isOpen()) Open();
  if (!alertsSet_) SetAlerts();
  Event next;
  while (!ended_ && window_.nextEvent(next)) {
    if (!handle(next)) break;
  }
  return Level::Benign;
}

bool WindowManager::handle(const Event& next) {
  event_ = next;
  if (TakeEvent() == Level::Fatal) ended_ = true;
  return !ended_;
}

Level WindowManager::Yield() {
  if (ended_) return Level::Fatal;
  // handle() overwrites the current event, so it is put back afterwards for the pass that called
  // from inside its handling.
  const Event current = event_;
  Event next;
  while (!ended_ && window_.nextEvent(next, true)) handle(next);
  event_ = current;
  return ended_ ? Level::Fatal : Level::Benign;
}

Level WindowManager::Kill() {
  if (killed_) return Level::Notify;
  killed_ = true;
  window_.close();
  for (WindowComponent* item : items_) item->Kill();
  return Level::Benign;
}

Response WindowManager::Run() {
  // Kill runs even when Init fails. The response is stored after it because procedures opened from
  // the loop may have left their own in GlobalResponse.
  if (Init() == Level::Benign) Ask();
  Kill();
  threadState().GlobalResponse = response;
  return response;
}

Response WindowManager::Run(unsigned short number, Request asked) {
  if (request == Request::View) return Response::Cancelled;
  ThreadState& thread = threadState();
  thread.GlobalRequest = asked;
  // Preset so that a number without a procedure answers Cancelled instead of the response of an
  // earlier run.
  thread.GlobalResponse = Response::Cancelled;
  if (number >= 1 && number <= procedures.size() && procedures[number - 1]) procedures[number - 1]();
  return thread.GlobalResponse;
}

Level WindowManager::TakeEvent() {
  // An item may remove itself (or another) while it handles the event.
  const std::vector<WindowComponent*> items = items_;
  for (WindowComponent* item : items) {
    // The copy keeps the iteration valid, and this lookup skips an item that an earlier one
    // removed, which may no longer exist.
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) continue;
    if (const Level level = item->TakeEvent(event_); level != Level::Benign) return level;
  }
  if (isWindowEvent(event_.kind)) return TakeWindowEvent();
  if (const Level level = TakeFieldEvent(); level != Level::Benign) return level;
  switch (event_.kind) {
    case EventKind::Accepted: return TakeAccepted();
    case EventKind::Selected: return TakeSelected();
    case EventKind::NewSelection: return TakeNewSelection();
    default: return Level::Benign;
  }
}

Level WindowManager::TakeWindowEvent() {
  return event_.kind == EventKind::CloseWindow ? Level::Fatal : Level::Benign;
}

Level WindowManager::TakeFieldEvent() { return Level::Benign; }

Level WindowManager::TakeAccepted() {
  // A window without the button has 0 here, and an event without a control has field 0; the first
  // test keeps those two from matching.
  if (field() != 0 && field() == okControl) return TakeCompleted();
  if (field() != 0 && field() == cancelControl) close(Response::Cancelled);
  return Level::Benign;
}

Level WindowManager::TakeCompleted() {
  close(Response::Completed);
  return Level::Benign;
}

Level WindowManager::TakeSelected() { return Level::Benign; }

Level WindowManager::TakeNewSelection() { return Level::Benign; }

void WindowManager::Reset(bool force) {
  // Items and list sources go first, so that the display below shows the variables as they leave
  // them.
  for (WindowComponent* item : items_) item->Reset(force);
  if (force) {
    for (Control& c : window_.controls()) {
      if (c.source != nullptr) c.source->refresh();
    }
  }
  window_.display();
}

bool WindowManager::fieldIs(std::string_view name) const {
  return field() != 0 && field() == window_.number(name);
}

void WindowManager::close(Response answer) {
  response = answer;
  // Events already queued are still handled before this one ends the loop.
  post(EventKind::CloseWindow);
}

}  // namespace velt1::ui
