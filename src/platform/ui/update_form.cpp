/*
 * Runs a form that inserts, changes, deletes or shows one row of the primary table, as request
 * says. Init checks that the request can be served and readies a new row; TakeCompleted then asks
 * or checks the entries, writes through WriteRecord and closes the form. After a successful insert
 * or change rememberRow stores the values per thread, from where recallHistory refills the focused
 * field when the history key is pressed.
 */
#include "platform/ui/update_form.h"

#include "platform/ui/field_text.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"

namespace velt1::ui {

UpdateForm::UpdateForm(Window& window, db::TableManager& primary) : WindowManager(window), primary_(primary) {}

Level UpdateForm::Init() {
  if (const Level level = WindowManager::Init(); level != Level::Benign) return level;
  if (!canPrepare()) return Level::Fatal;
  if (request == Request::Insert) {
    // A buffer that held a row read before keeps its number; the new row
    // takes the database's unless BeforeInsert sets one.
    const db::TableDef& table = primary_.table();
    if (table.identity >= 0) {
      const db::ColumnDef& id = table.columns[static_cast<std::size_t>(table.identity)];
      id.access.set(primary_.record(), db::Value{std::int64_t{0}}, id.type);
    }
    PrimeFields();
  }
  return Level::Benign;
}

// Change, Delete and View need a row already read into the primary's buffer; a request such as
// None is refused, and Init turns that into Fatal.
bool UpdateForm::canPrepare() const {
  switch (request) {
    case Request::Insert: return true;
    case Request::Change:
    case Request::Delete:
    case Request::View: return primary_.hasRowRead();
    default: return false;
  }
}

// The read-only marks go on before the base class opens the window, so it opens with them in
// place.
void UpdateForm::Open() {
  if (request == Request::View) {
    for (Control& c : window().controls()) {
      if (c.takesValue()) c.state.readOnly = true;
    }
  }
  WindowManager::Open();
}

// History fields have to be added before this runs: with none, the key is not alerted.
void UpdateForm::SetAlerts() {
  WindowManager::SetAlerts();
  if (!history_.empty()) window().alert(historyKey);
}

Level UpdateForm::TakeWindowEvent() {
  if (event().kind == EventKind::AlertKey && event().key == historyKey && !history_.empty()) {
    return recallHistory();
  }
  return WindowManager::TakeWindowEvent();
}

Level UpdateForm::TakeCompleted() {
  if (request == Request::View) {
    close(Response::Cancelled);
    return Level::Benign;
  }
  if (request == Request::Delete) {
    const unsigned answer = message(kDeleteQuestion, kDeleteCaption, Icon::Question, kButtonYes | kButtonNo, kButtonNo);
    if (answer != kButtonYes) return Level::Notify;
  } else if (completeEntries() != Level::Benign) {
    return Level::Notify;
  }
  // A refused or failed write leaves the form open, and the history keeps the row saved before.
  if (WriteRecord() != Level::Benign) return Level::Notify;
  if (request != Request::Delete) rememberRow();
  close(Response::Completed);
  return Level::Benign;
}

// Replays an Accepted event for each usable value control, as if the person had left them one by
// one, and stops at the first that refuses. Failures break instead of returning, so that
// completing_ is reset and the event that was current comes back.
Level UpdateForm::completeEntries() {
  const Event ok = event();
  Level result = Level::Benign;
  completing_ = true;
  for (Control& c : window().controls()) {
    if (!c.takesValue() || !window().isUsable(c.number)) continue;
    const db::Value value = c.binding.bound() ? c.binding.get() : db::Value{c.state.contents};
    if (c.state.required && c.kind() != ControlKind::Check && isBlank(value)) {
      window().select(c.number);
      result = Level::Notify;
      break;
    }
    const int focus = window().focus();
    setEvent({EventKind::Accepted, c.number, 0});
    if (TakeAccepted() != Level::Benign) {
      // Focus moved by TakeAccepted itself is respected; if it did not move, the refusing control
      // gets it.
      if (window().focus() == focus) window().select(c.number);
      result = Level::Notify;
      break;
    }
  }
  completing_ = false;
  setEvent(ok);
  return result;
}

Level UpdateForm::WriteRecord() {
  switch (request) {
    case Request::Insert:
      if (BeforeInsert() != Level::Benign) return Level::Notify;
      return primary_.insert();
    case Request::Delete:
      if (BeforeDelete() != Level::Benign) return Level::Notify;
      return primary_.remove();
    default:
      if (BeforeUpdate() != Level::Benign) return Level::Notify;
      return primary_.update();
  }
}

Level UpdateForm::BeforeInsert() { return Level::Benign; }
Level UpdateForm::BeforeUpdate() { return Level::Benign; }
Level UpdateForm::BeforeDelete() { return Level::Benign; }

void UpdateForm::AddHistoryField(std::string_view control, std::string_view column) {
  const int number = window().number(control);
  const int index = primary_.table().columnIndex(column);
  if (number != 0 && index >= 0) history_.push_back({number, index});
}

void UpdateForm::AddHistoryField(std::string_view control) {
  const int number = window().number(control);
  // -1 marks a field with no table column, whose value goes behind the columns in the saved row.
  if (number != 0) history_.push_back({number, -1});
}

// The saved row holds the table's columns, then the values of the fields
// bound to the procedure's own variables, in the order they were added.
void UpdateForm::rememberRow() {
  if (history_.empty()) return;
  const db::TableDef& table = primary_.table();
  std::vector<db::Value>& saved = threadState().savedRows[&window().definition()];
  saved.clear();
  for (const db::ColumnDef& column : table.columns) saved.push_back(column.access.get(primary_.record(), column.type));
  for (const HistoryField& h : history_) {
    if (h.column >= 0) continue;
    const Control* c = window().control(h.control);
    // A control that is not found still takes a slot, with an empty value; otherwise the later
    // ones would shift and recallHistory would read the wrong field.
    saved.push_back(c != nullptr && c->binding.bound() ? c->binding.get() : db::Value{});
  }
}

Level UpdateForm::recallHistory() {
  const auto& rows = threadState().savedRows;
  const auto saved = rows.find(&window().definition());
  const int focus = window().focus();
  std::size_t local = primary_.table().columns.size();
  for (const HistoryField& h : history_) {
    // Runs before the focus test so that local also counts the fields passed over. With 5 table
    // columns and two own-variable fields, these sit at 5 and 6, behind columns 0 to 4.
    const std::size_t at = h.column >= 0 ? static_cast<std::size_t>(h.column) : local++;
    if (h.control != focus) continue;
    Control* c = window().control(h.control);
    if (saved == rows.end() || c == nullptr || c->state.readOnly || at >= saved->second.size()) break;
    // As if the person had typed the value and left the field.
    window().setValue(c->name, saved->second[at]);
    post(EventKind::Accepted, h.control);
    break;
  }
  return Level::Notify;
}

}  // namespace velt1::ui
