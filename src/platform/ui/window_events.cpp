// The window on the front end: opening, publishing what changed, and turning
// what the person does into events for the procedure's loop.
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"

namespace velt1::ui {
namespace {

// Buttons, tabs and sheets are left out, so a window opens with the focus on its first usable
// entry or list.
bool canHoldFocus(const Control& c) { return c.takesValue() || c.kind() == ControlKind::List; }

}  // namespace

WindowView Window::view() const {
  WindowView v{title_, status_, focus_, {}};
  v.controls.reserve(controls_.size());
  for (const Control& c : controls_) {
    ControlView cv;
    cv.number = c.number;
    cv.name = c.name;
    cv.kind = c.kind();
    cv.parent = c.parent;
    cv.picture = std::string(c.def->picture);
    // A check box's choices are the values it stores, not texts to show, so they stay out of the
    // view.
    if (c.kind() != ControlKind::Check) {
      for (const Choice& choice : c.choices) cv.choices.push_back(choice.text);
    }
    for (const ListColumnDef& column : c.def->columns) {
      cv.columns.push_back({std::string(column.header), std::string(column.group), std::string(column.picture),
                            column.width, column.units, column.right});
    }
    cv.rows = c.kind() == ControlKind::List ? c.pageRows() : 0;
    cv.low = c.def->low;
    cv.high = c.def->high;
    cv.defaultButton = (c.def->flags & kDefaultButton) != 0;
    cv.icon = std::string(c.def->icon);
    cv.state = c.state;
    v.controls.push_back(std::move(cv));
  }
  return v;
}

// An earlier select() is kept, since the search for a first control runs only while the focus is
// 0. With no display on the thread the window still counts as open and posts OpenWindow; the loop
// then gets CloseWindow once the queue is empty.
void Window::open() {
  if (open_) return;
  if (focus_ == 0) {
    for (const Control& c : controls_) {
      if (canHoldFocus(c) && isUsable(c.number)) {
        focus_ = c.number;
        break;
      }
    }
  }
  display();
  display_ = threadState().display;
  open_ = true;
  // The view about to be sent carries these same states, so recording them as published leaves the
  // flush below only changed menus and the list pages to send.
  published_.clear();
  for (const Control& c : controls_) published_.push_back(c.state);
  publishedTitle_ = title_;
  publishedStatus_ = status_;
  publishedFocus_ = focus_;
  if (display_ != nullptr) {
    id_ = display_->openWindow(view());
    flush();
  }
  post({EventKind::OpenWindow, 0, 0});
}

void Window::close() {
  if (!open_) return;
  open_ = false;
  if (display_ != nullptr) display_->closeWindow(id_);
  display_ = nullptr;
  // A window opened again must send every list page anew, because its new front end window has
  // none of them.
  publishedPages_.clear();
}

void Window::flush() {
  if (!open_ || display_ == nullptr) return;
  WindowUpdate update{title_, status_, focus_, {}};
  // Menus are pulled from the sources before the comparison, so a changed menu counts as a changed
  // control state.
  for (Control& c : controls_) {
    if (c.kind() == ControlKind::List && c.source != nullptr) c.state.menu = c.source->menuItems();
  }
  // published_ runs parallel to controls_ and gets its size in open(), so no control may be added
  // while the window is open.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].state == published_[i]) continue;
    published_[i] = controls_[i].state;
    update.controls.emplace_back(static_cast<int>(i) + 1, controls_[i].state);
  }
  if (!update.controls.empty() || title_ != publishedTitle_ || status_ != publishedStatus_ ||
      focus_ != publishedFocus_) {
    publishedTitle_ = title_;
    publishedStatus_ = status_;
    publishedFocus_ = focus_;
    display_->publish(id_, update);
  }
  for (const Control& c : controls_) {
    if (c.kind() != ControlKind::List || c.source == nullptr) continue;
    ListPage current = page(c);
    auto published = publishedPages_.find(c.number);
    if (published != publishedPages_.end() && published->second == current) continue;
    display_->publishPage(id_, c.number, current);
    publishedPages_[c.number] = std::move(current);
  }
}

// The timer is in hundredths of a second and the wait in milliseconds: 50 becomes 500.
std::chrono::milliseconds Window::waitTime(bool poll) const {
  if (poll) return std::chrono::milliseconds(0);
  if (timer_ > 0) return std::chrono::milliseconds(timer_ * 10);
  return kWaitForever;
}

// Each round serves the posted queue first, then publishes and asks the display for one input. An
// input may post several events or none, so the loop goes round instead of returning at once. The
// timer's wait starts over after each input, so a Timer event means a whole interval passed
// without one.
bool Window::nextEvent(Event& event, bool poll) {
  while (true) {
    if (!posted_.empty()) {
      event = posted_.front();
      posted_.pop_front();
      return true;
    }
    if (!open_ || display_ == nullptr) {
      if (poll) return false;
      event = {EventKind::CloseWindow, 0, 0};
      return true;
    }
    display();
    flush();
    const auto input = display_->nextInput(id_, waitTime(poll));
    if (input) {
      apply(*input);
      continue;
    }
    if (poll) return false;
    if (timer_ > 0) {
      event = {EventKind::Timer, 0, 0};
      return true;
    }
  }
}

void Window::moveFocus(int n) {
  if (focus_ == n) return;
  focus_ = n;
  post({EventKind::Selected, n, 0});
}

void Window::apply(const Input& input) {
  if (input.kind == InputKind::Close) {
    post({EventKind::CloseWindow, 0, 0});
    return;
  }
  // A key sent without a control belongs to the focus: with focus 5 and control 0, n is 5.
  const int n = input.kind == InputKind::Key && input.control == 0 ? focus_ : input.control;
  Control* c = control(n);
  // A front end never sends what a person cannot do; a stale input is
  // dropped rather than acted on.
  if (c == nullptr || !isUsable(n)) return;
  // The list cases below call the source, so a list without one ignores those inputs.
  const bool list = c->kind() == ControlKind::List && c->source != nullptr;
  switch (input.kind) {
    case InputKind::Type: applyType(*c, input.text); break;
    case InputKind::Press: applyPress(*c); break;
    case InputKind::Choose:
    case InputKind::Activate:
      if (!list) break;
      // The order of events matters to the procedure: the focus move queues Selected, then comes
      // NewSelection, and for an activation Accepted last, with the row already chosen.
      moveFocus(n);
      c->source->choose(input.row);
      post({EventKind::NewSelection, n, 0});
      if (input.kind == InputKind::Activate) post({EventKind::Accepted, n, 0});
      break;
    case InputKind::Scroll:
      if (!list) break;
      moveFocus(n);
      scroll(*c, input.scroll);
      break;
    case InputKind::Locate:
      if (!list) break;
      moveFocus(n);
      c->source->locate(input.text);
      post({EventKind::NewSelection, n, 0});
      break;
    case InputKind::Key: applyKey(n, input.key); break;
    case InputKind::Focus: moveFocus(n); break;
    case InputKind::HeaderClick:
      if (list && input.column >= 1 && input.column <= static_cast<int>(c->def->columns.size())) {
        post({EventKind::HeaderPressed, n, 0, input.column});
      }
      break;
    case InputKind::HeaderClear:
      if (list) post({EventKind::HeaderPressed, n, 0, 0});
      break;
    case InputKind::MenuChoose:
      if (list && input.row >= 1 && input.row <= static_cast<int>(c->state.menu.size())) {
        moveFocus(n);
        post({EventKind::MenuChosen, n, 0, input.row});
      }
      break;
    case InputKind::Close: break;
  }
}

// A check box changes by press only. Text that the picture refuses still moves the focus, but
// posts no Accepted and leaves the variable as it was.
void Window::applyType(Control& c, const std::string& text) {
  if (!c.takesValue() || c.kind() == ControlKind::Check || c.state.readOnly) return;
  moveFocus(c.number);
  if (take(c, text)) post({EventKind::Accepted, c.number, 0});
}

void Window::applyPress(Control& c) {
  if (c.kind() == ControlKind::Tab) {
    // The tab comes to the front of its sheet.
    Control* sheet = control(c.parent);
    if (sheet == nullptr || sheet->kind() != ControlKind::Sheet) return;
    // Counts the sheet's tabs up to and including the pressed one: of tabs 4, 7 and 9, pressing 7
    // gives 2. Hidden tabs count too, as they do in currentTab, or the two would disagree.
    int place = 0;
    for (const Control& other : controls_) {
      if (other.kind() == ControlKind::Tab && other.parent == c.parent) ++place;
      if (other.number == c.number) break;
    }
    // A choice of 0 already shows the first tab, so pressing that one changes nothing.
    if (sheet->state.choice == place || (sheet->state.choice == 0 && place == 1)) return;
    sheet->state.choice = place;
    post({EventKind::NewSelection, sheet->number, 0});
  } else if (c.kind() == ControlKind::Button) {
    moveFocus(c.number);
    post({EventKind::Accepted, c.number, 0});
  } else if (c.kind() == ControlKind::Check && !c.state.readOnly) {
    moveFocus(c.number);
    // Takes the other value: with the default 1|0, a checked box picks index 1 and stores 0.
    assign(c, db::Value{c.choices[c.state.checked ? 1 : 0].value});
    post({EventKind::Accepted, c.number, 0});
  }
}

// An alerted key goes to the procedure alone and loses its usual effect, even Enter or the arrows
// in a list. Enter on a list with a source accepts the list and does not reach the default button.
void Window::applyKey(int n, KeyCode key) {
  moveFocus(n);
  if (alerted(key)) {
    post({EventKind::AlertKey, n, key});
    return;
  }
  Control& c = *control(n);
  if (c.kind() == ControlKind::List && c.source != nullptr) {
    switch (key) {
      case kUpKey: scroll(c, ScrollAction::RowUp); return;
      case kDownKey: scroll(c, ScrollAction::RowDown); return;
      case kPgUpKey: scroll(c, ScrollAction::PageUp); return;
      case kPgDnKey: scroll(c, ScrollAction::PageDown); return;
      case kHomeKey: scroll(c, ScrollAction::First); return;
      case kEndKey: scroll(c, ScrollAction::Last); return;
      case kEnterKey: post({EventKind::Accepted, n, 0}); return;
      default: break;
    }
  }
  if (key != kEnterKey) return;
  // The first usable default button in window order is accepted without taking the focus.
  for (const Control& button : controls_) {
    if ((button.def->flags & kDefaultButton) != 0 && isUsable(button.number)) {
      post({EventKind::Accepted, button.number, 0});
      return;
    }
  }
}

// The caller must have checked that the list has a source. NewSelection follows whether or not the
// source had a row to move to.
void Window::scroll(Control& list, ScrollAction action) {
  const int rows = list.pageRows();
  switch (action) {
    case ScrollAction::RowUp: list.source->move(-1, rows); break;
    case ScrollAction::RowDown: list.source->move(1, rows); break;
    case ScrollAction::PageUp: list.source->move(-rows, rows); break;
    case ScrollAction::PageDown: list.source->move(rows, rows); break;
    case ScrollAction::First: list.source->toFirst(); break;
    case ScrollAction::Last: list.source->toLast(); break;
  }
  post({EventKind::NewSelection, list.number, 0});
}

}  // namespace velt1::ui
