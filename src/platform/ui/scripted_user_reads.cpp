// What the scripted person reads off the current window.
#include <fmt/format.h>

#include "platform/ui/scripted_display.h"
#include "platform/ui/scripted_user.h"

namespace velt1::ui {

// Looks up current_ under inspect on each call and copies the title out. With no open window under
// that id the result is an empty text, the same as for a window without a title.
std::string ScriptedUser::title() {
  std::string out;
  display_->inspect([&](const ScriptState& s) {
    if (const auto w = s.windows.find(current_); w != s.windows.end()) out = w->second.view.title;
  });
  return out;
}

std::string ScriptedUser::status() {
  std::string out;
  display_->inspect([&](const ScriptState& s) {
    if (const auto w = s.windows.find(current_); w != s.windows.end()) out = w->second.view.status;
  });
  return out;
}

std::string ScriptedUser::text(std::string_view control) {
  const auto c = find(control, "leer");
  return c ? controlText(*c) : std::string();
}

// Resolves the control once, then each check under waitUntil looks up the window again and formats
// the control afresh, so changes the procedure makes meanwhile are seen.
bool ScriptedUser::waitText(std::string_view control, std::string_view expected) {
  const auto c = find(control, "leer");
  if (!c) return false;
  std::string last;
  const bool ok = display_->waitUntil(deadline(), [&](const ScriptState& s) {
    const auto w = s.windows.find(current_);
    // A closed window counts as not matching, so the wait goes on; last keeps the text read before
    // it closed, for the failure message.
    if (w == s.windows.end()) return false;
    // Control numbers are 1-based and the vector is 0-based: number 3 is controls[2].
    last = controlText(w->second.view.controls[static_cast<std::size_t>(c->number - 1)]);
    return last == expected;
  });
  if (ok) return true;
  return fail(
      fmt::format("{} did not show '{}' within {} ms; it shows '{}'", control, expected, timeout_.count(), last));
}

std::string ScriptedUser::value(std::string_view control) {
  const auto c = find(control, "leer");
  return c ? c->state.value : std::string();
}

// The control's own view is not enough, since a control holding it may be the hidden one: hiddenIn
// needs the whole window view, hence the second look by number. False also when the control or the
// window is not found.
bool ScriptedUser::hidden(std::string_view control) {
  const auto c = find(control, "leer");
  if (!c) return false;
  bool out = false;
  display_->inspect([&](const ScriptState& s) {
    if (const auto w = s.windows.find(current_); w != s.windows.end()) out = hiddenIn(w->second.view, c->number);
  });
  return out;
}

bool ScriptedUser::disabled(std::string_view control) {
  const auto c = find(control, "leer");
  if (!c) return false;
  bool out = false;
  display_->inspect([&](const ScriptState& s) {
    if (const auto w = s.windows.find(current_); w != s.windows.end()) out = disabledIn(w->second.view, c->number);
  });
  return out;
}

bool ScriptedUser::required(std::string_view control) {
  const auto c = find(control, "leer");
  return c && c->state.required;
}

bool ScriptedUser::readOnly(std::string_view control) {
  const auto c = find(control, "leer");
  return c && c->state.readOnly;
}

std::string ScriptedUser::icon(std::string_view control) {
  const auto c = find(control, "leer");
  return c ? c->icon : std::string();
}

bool ScriptedUser::checked(std::string_view control) {
  const auto c = find(control, "leer");
  return c && c->state.checked;
}

// A focus outside 1 to the number of controls, such as 0, gives an empty name; focus 2 gives
// controls[1].
std::string ScriptedUser::focused() {
  std::string out;
  display_->inspect([&](const ScriptState& s) {
    const auto w = s.windows.find(current_);
    if (w == s.windows.end()) return;
    const WindowView& v = w->second.view;
    if (v.focus >= 1 && v.focus <= static_cast<int>(v.controls.size())) {
      out = v.controls[static_cast<std::size_t>(v.focus - 1)].name;
    }
  });
  return out;
}

// state.headers replaces the columns' own texts as a whole as soon as it holds one entry; the two
// are not merged column by column.
std::vector<std::string> ScriptedUser::headers(std::string_view list) {
  std::vector<std::string> out;
  if (const auto c = find(list, "leer")) {
    if (!c->state.headers.empty()) return c->state.headers;
    for (const ListColumnView& column : c->columns) out.push_back(column.header);
  }
  return out;
}

std::vector<std::string> ScriptedUser::menu(std::string_view list) {
  if (const auto c = find(list, "leer")) return c->state.menu;
  return {};
}

std::vector<std::string> ScriptedUser::groups(std::string_view list) {
  std::vector<std::string> out;
  if (const auto c = find(list, "leer")) {
    for (const ListColumnView& column : c->columns) out.push_back(column.group);
  }
  return out;
}

// Copies the texts of the page stored under the list's number. A list with no page and a page
// without rows both give an empty result.
std::vector<std::vector<std::string>> ScriptedUser::rows(std::string_view list) {
  std::vector<std::vector<std::string>> out;
  const auto c = find(list, "leer");
  if (!c) return out;
  display_->inspect([&](const ScriptState& s) {
    const auto w = s.windows.find(current_);
    if (w == s.windows.end()) return;
    const auto page = w->second.pages.find(c->number);
    if (page == w->second.pages.end()) return;
    for (const auto& row : page->second.rows) {
      auto& texts = out.emplace_back();
      for (const ListCell& cell : row) texts.push_back(cell.text);
    }
  });
  return out;
}

// found tells a cell with default colours apart from no cell at all: a closed window, a list
// without a page and a row or column out of range leave it false and end in one failure. Row 1,
// column 2 is rows[0][1].
CellColours ScriptedUser::colours(std::string_view list, int row, int column) {
  CellColours out;
  const auto c = find(list, "leer");
  if (!c) return out;
  bool found = false;
  display_->inspect([&](const ScriptState& s) {
    const auto w = s.windows.find(current_);
    if (w == s.windows.end()) return;
    const auto page = w->second.pages.find(c->number);
    if (page == w->second.pages.end()) return;
    const auto& rows = page->second.rows;
    if (row < 1 || row > static_cast<int>(rows.size())) return;
    const auto& cells = rows[static_cast<std::size_t>(row - 1)];
    if (column < 1 || column > static_cast<int>(cells.size())) return;
    out = cells[static_cast<std::size_t>(column - 1)].colours;
    found = true;
  });
  if (!found) fail(fmt::format("la lista {} no muestra ninguna celda en la fila {}, columna {}", list, row, column));
  return out;
}

// Gives the page's selected number as stored, and 0 when the control, the window or the page is
// not found.
int ScriptedUser::selectedRow(std::string_view list) {
  int out = 0;
  const auto c = find(list, "leer");
  if (!c) return out;
  display_->inspect([&](const ScriptState& s) {
    const auto w = s.windows.find(current_);
    if (w == s.windows.end()) return;
    if (const auto page = w->second.pages.find(c->number); page != w->second.pages.end()) out = page->second.selected;
  });
  return out;
}

std::string ScriptedUser::clipboard() { return display_->clipboard(); }

bool ScriptedUser::waitCursor() {
  bool out = false;
  display_->inspect([&](const ScriptState& s) { out = s.waitCursor; });
  return out;
}

void ScriptedUser::answerFileChoice(std::optional<std::string> file) {
  // Answers queue at the back, so several can be set ahead. The lambda moves out of a parameter it
  // holds by reference, so change has to run it once and before returning.
  display_->change([&](ScriptState& s) { s.fileAnswers.push_back(std::move(file)); });
}

}  // namespace velt1::ui
