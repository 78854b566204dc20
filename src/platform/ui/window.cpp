/*
 * Turns a window definition into a table of controls and answers questions about it by name or
 * number. The constructor copies each definition's starting properties into the control's state,
 * resolves parents and shows the variables; from then on the property setters change only that
 * state, which reaches the front end at the next flush. Names go through number(), which gives 0
 * for an unknown one, and control(0) is null, so setters and parent walks end quietly there.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include "platform/core/text.h"

namespace velt1::ui {
namespace {

std::optional<Picture> pictureOf(std::string_view written) {
  if (written.empty()) return std::nullopt;
  return parsePicture(written);
}

// Index 0 holds the value of a checked box and index 1 that of an unchecked one. The resize gives
// both places whatever the definition lists, since a press indexes them directly.
std::vector<Choice> checkValues(std::string_view written) {
  std::vector<Choice> values = parseChoices(written.empty() ? std::string_view("1|0") : written);
  values.resize(2);
  return values;
}

}  // namespace

bool Control::takesValue() const {
  switch (kind()) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::Option:
    case ControlKind::Check: return true;
    default: return false;
  }
}

Window::Window(const WindowDef& definition, const Bindings& bindings)
    : definition_(definition), title_(definition.title), status_(definition.status) {
  build(bindings);
}

Window::~Window() { close(); }

void Window::build(const Bindings& bindings) {
  controls_.reserve(definition_.controls.size());
  for (const ControlDef& def : definition_.controls) {
    Control c;
    // Points into the definition, which is held by reference, so the WindowDef must outlive the
    // window.
    c.def = &def;
    c.number = static_cast<int>(controls_.size()) + 1;
    // An unnamed control goes by its variable: with the use LOC:BUSCAR it is found as ?LOC:BUSCAR.
    // With neither, no name finds it.
    c.name = !def.name.empty() ? std::string(def.name) : def.use.empty() ? std::string() : "?" + std::string(def.use);
    c.binding = bindings.resolve(def.use);
    c.picture = pictureOf(def.picture);
    c.choices = def.kind == ControlKind::Check ? checkValues(def.choices) : parseChoices(def.choices);
    for (const ListColumnDef& column : def.columns) c.columnPictures.push_back(pictureOf(column.picture));
    c.state.text = std::string(def.text);
    c.state.tip = std::string(def.tip);
    c.state.hidden = (def.flags & kHidden) != 0;
    c.state.disabled = (def.flags & kDisabled) != 0;
    c.state.readOnly = (def.flags & kReadOnly) != 0;
    c.state.required = (def.flags & kRequired) != 0;
    c.state.colour = def.colour;
    c.state.background = def.background;
    // emplace keeps the first entry, so of two controls with the same name the earlier in window
    // order answers to it.
    if (!c.name.empty()) byName_.emplace(upper(c.name), c.number);
    controls_.push_back(std::move(c));
  }
  // A second pass, because a parent may stand later in the definition than the control it holds. A
  // parent name that is not found gives 0, the same as no parent.
  for (Control& c : controls_) {
    if (!c.def->parent.empty()) c.parent = number(c.def->parent);
  }
  display();
}

int Window::number(std::string_view name) const {
  const auto found = byName_.find(upper(name));
  return found == byName_.end() ? 0 : found->second;
}

Control* Window::control(std::string_view name) { return control(number(name)); }

Control* Window::control(int n) {
  if (n < 1 || n > static_cast<int>(controls_.size())) return nullptr;
  return &controls_[static_cast<std::size_t>(n - 1)];
}

const Control* Window::control(int n) const {
  if (n < 1 || n > static_cast<int>(controls_.size())) return nullptr;
  return &controls_[static_cast<std::size_t>(n - 1)];
}

void Window::setHidden(std::string_view name, bool hidden) {
  if (Control* c = control(name)) c->state.hidden = hidden;
}

void Window::setDisabled(std::string_view name, bool disabled) {
  if (Control* c = control(name)) c->state.disabled = disabled;
}

void Window::setRequired(std::string_view name, bool required) {
  if (Control* c = control(name)) c->state.required = required;
}

void Window::setReadOnly(std::string_view name, bool readOnly) {
  if (Control* c = control(name)) c->state.readOnly = readOnly;
}

void Window::setText(std::string_view name, std::string_view text) {
  if (Control* c = control(name)) c->state.text = text;
}

void Window::setTip(std::string_view name, std::string_view tip) {
  if (Control* c = control(name)) c->state.tip = tip;
}

void Window::setColours(std::string_view name, Colour text, Colour background) {
  if (Control* c = control(name)) {
    c->state.colour = text;
    c->state.background = background;
  }
}

void Window::setColumnHeader(std::string_view list, int column, std::string_view text) {
  Control* c = control(list);
  if (c == nullptr || c->kind() != ControlKind::List) return;
  const auto& columns = c->def->columns;
  if (column < 1 || column > static_cast<int>(columns.size())) return;
  std::vector<std::string>& headers = c->state.headers;
  // The first change copies all the defined headers, so the columns not changed here keep theirs.
  if (headers.empty()) {
    for (const ListColumnDef& def : columns) headers.emplace_back(def.header);
  }
  headers[static_cast<std::size_t>(column - 1)] = text;
}

// Counts the sheet's tabs in window order up to the chosen place: with tabs 4, 7 and 9, choice 2
// gives 7, while choice 0, or one past the last tab, gives 4.
int Window::currentTab(int sheet) const {
  const Control* s = control(sheet);
  if (s == nullptr || s->kind() != ControlKind::Sheet) return 0;
  int first = 0;
  int place = 0;
  for (const Control& c : controls_) {
    if (c.kind() != ControlKind::Tab || c.parent != sheet) continue;
    if (first == 0) first = c.number;
    if (++place == s->state.choice) return c.number;
  }
  return first;
}

void Window::select(std::string_view name) { select(number(name)); }

// Moves the focus without posting Selected, unlike moveFocus; a number outside the window leaves
// it where it was.
void Window::select(int n) {
  if (control(n) != nullptr) focus_ = n;
}

// Walks from the control up through its parents until one is hidden or the chain ends at 0. An
// unknown number answers false, so existence has to be checked apart.
bool Window::isHidden(int n) const {
  for (const Control* c = control(n); c != nullptr; c = control(c->parent)) {
    if (c->state.hidden) return true;
  }
  return false;
}

bool Window::isDisabled(int n) const {
  for (const Control* c = control(n); c != nullptr; c = control(c->parent)) {
    if (c->state.disabled) return true;
  }
  return false;
}

// Only the pointer is kept, so the source must outlive its use by the window or be replaced here
// first.
void Window::setSource(std::string_view list, ListSource* source) {
  if (Control* c = control(list); c != nullptr && c->kind() == ControlKind::List) c->source = source;
}

void Window::alert(KeyCode key) {
  if (!alerted(key)) alerts_.push_back(key);
}

void Window::unalert(KeyCode key) { std::erase(alerts_, key); }

bool Window::alerted(KeyCode key) const {
  return std::find(alerts_.begin(), alerts_.end(), key) != alerts_.end();
}

}  // namespace velt1::ui
