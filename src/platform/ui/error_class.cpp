/*
 * Raises standard and stop messages, turns table-manager failures into them, and keeps the outcome
 * per thread. Messages pass through raise, which shows them or answers them silently and records
 * them; stop then decides whether the answer ends the procedure. Database failures arrive through
 * the reporter that bindThreadErrors installs, and are recorded, deferred or shown depending on
 * the operation and the thread's state. Deferred failures wait for ShowDeferred, which must run
 * before deferring is switched on again, since that drops them.
 */
#include "platform/ui/error_class.h"

#include <memory>
#include <utility>

#include "platform/core/text.h"
#include "platform/db/table_manager.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/procedure_end.h"

namespace velt1::ui {
namespace {

std::mutex clipboardMutex;
std::function<void(std::string)> clipboardHandler;  // guarded by clipboardMutex

std::atomic<std::uint64_t> nextManagerId{1};

// The statuses of the calling thread, one per manager it used. Managers are
// told apart by a number never reused, so a manager created where a dead one
// stood does not inherit its statuses.
struct ThreadStatuses {
  // Each status is held by pointer, so a reference returned by status() stays valid when another
  // manager's entry makes the vector grow.
  std::vector<std::pair<std::uint64_t, std::unique_ptr<ErrorStatus>>> entries;
};
ThreadStatuses& threadStatuses() {
  static thread_local ThreadStatuses statuses;
  return statuses;
}

ErrorClass*& boundManager() {
  static thread_local ErrorClass* bound = nullptr;
  return bound;
}

struct Standard {
  bool stop;
  std::string_view text;  // "%" stands for the given text
};

Standard standard(ErrorId id) {
  switch (id) {
    case ErrorId::None:
    case ErrorId::Notice: return {false, "%"};
    case ErrorId::Stop: return {true, "%"};
    case ErrorId::InsertIllegal: return {false, "Este procedimiento no permite agregar registros."};
    case ErrorId::ChangeIllegal: return {false, "Este procedimiento no permite cambiar registros."};
    case ErrorId::DeleteIllegal: return {false, "Este procedimiento no permite borrar registros."};
    case ErrorId::DuplicateKey: return {false, "Ya existe un registro con la misma clave en la tabla %."};
    case ErrorId::FetchFailed: return {true, "Error al leer la tabla %."};
    case ErrorId::NextFailed: return {true, "Error al recorrer la tabla %."};
    case ErrorId::InsertFailed: return {true, "Error al agregar un registro en la tabla %."};
    case ErrorId::UpdateFailed: return {true, "Error al cambiar un registro de la tabla %."};
    case ErrorId::DeleteFailed: return {true, "Error al borrar un registro de la tabla %."};
    case ErrorId::StatementFailed: return {true, "Error en la sentencia SQL sobre la tabla %."};
  }
  return {false, "%"};
}

// Works in a single pass, so a "%" inside the inserted text is left as it is. "tabla %." with
// "MVI" becomes "tabla MVI.".
std::string substitute(std::string_view pattern, std::string_view text) {
  std::string out;
  for (char c : pattern) {
    if (c == '%') {
      out.append(text);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// An operation not listed here maps to Stop, whose pattern is just "%", so the message begins with
// the operation's own name.
ErrorId operationId(std::string_view operation) {
  if (operation == "fetch") return ErrorId::FetchFailed;
  if (operation == "next") return ErrorId::NextFailed;
  if (operation == "insert") return ErrorId::InsertFailed;
  if (operation == "update") return ErrorId::UpdateFailed;
  if (operation == "delete") return ErrorId::DeleteFailed;
  if (operation == "sql") return ErrorId::StatementFailed;
  return ErrorId::Stop;
}

// A unique-key violation: SQLSTATE 23505 on PostgreSQL, SQLITE_CONSTRAINT_UNIQUE
// or SQLITE_CONSTRAINT_PRIMARYKEY on SQLite.
bool isDuplicateKey(const db::DbError& error) {
  return error.code == "23505" || error.code == "2067" || error.code == "1555";
}

}  // namespace

void setClipboardHandler(std::function<void(std::string)> handler) {
  std::lock_guard lock(clipboardMutex);
  clipboardHandler = std::move(handler);
}

void copyToClipboard(std::string text) {
  std::function<void(std::string)> handler;
  {
    // The handler is copied under the lock and called after its release, so it may itself call
    // setClipboardHandler without deadlocking and a slow one does not block other threads.
    std::lock_guard lock(clipboardMutex);
    handler = clipboardHandler;
  }
  if (handler) {
    handler(std::move(text));
  } else {
    setClipboard(text);
  }
}

ErrorClass::ErrorClass(MessageFunction show) : id_(nextManagerId++), show_(std::move(show)) {}

ErrorClass::~ErrorClass() {
  if (boundManager() == this) unbindThreadErrors();
  auto& entries = threadStatuses().entries;
  // Only the destroying thread's entry can be reached from here. Entries on other threads remain
  // until those threads end, but no later manager matches them because ids are not reused.
  std::erase_if(entries, [this](const auto& entry) { return entry.first == id_; });
}

// Finds the calling thread's status for this manager and creates an empty one on first use, so
// even a read such as History() may add an entry.
ErrorStatus& ErrorClass::status() const {
  auto& entries = threadStatuses().entries;
  for (auto& [id, status] : entries) {
    if (id == id_) return *status;
  }
  entries.emplace_back(id_, std::make_unique<ErrorStatus>());
  return *entries.back().second;
}

void ErrorClass::SetProcedureName(std::string_view name) { status().procedureName = name; }

std::string ErrorClass::GetProcedureName() const { return status().procedureName; }

void ErrorClass::SetMessageFunction(MessageFunction show) {
  std::lock_guard lock(showMutex_);
  show_ = std::move(show);
}

std::vector<RaisedMessage> ErrorClass::History() const {
  const auto& history = status().history;
  return {history.begin(), history.end()};
}

void ErrorClass::ClearHistory() { status().history.clear(); }

std::string ErrorClass::caption() const {
  const std::string& name = status().procedureName;
  return name.empty() ? std::string("Velt1") : name;
}

unsigned ErrorClass::raise(ErrorId id, std::string text, Icon icon, unsigned buttons,
                           unsigned defaultButton) {
  // The answer starts as the default button and shown as false; silent mode leaves both untouched,
  // so a silent stop is answered with Ignore and carries on.
  RaisedMessage raised{id, std::move(text), caption(), icon, defaultButton, false};
  if (!silent_) {
    MessageFunction show;
    {
      std::lock_guard lock(showMutex_);
      // The function is copied so that showMutex_ is not held while a modal message waits for a
      // person; other threads can raise messages meanwhile.
      show = show_;
    }
    const MessageRequest request{raised.text, raised.caption, icon, buttons, defaultButton};
    raised.answer = show ? show(request) : message(request);
    raised.shown = true;
  }
  ErrorStatus& st = status();
  st.lastId = id;
  st.lastText = raised.text;
  // Saved before raised is moved into the history.
  const unsigned answer = raised.answer;
  st.history.push_back(std::move(raised));
  if (st.history.size() > kHistoryLimit) st.history.pop_front();
  return answer;
}

// The message is already in the history when ProcedureEnd is thrown. Abort ends the procedure only
// while a ProcedureBodyScope is active on the way here; otherwise the call returns as if the user
// had carried on.
void ErrorClass::stop(ErrorId id, std::string text) {
  const unsigned answer =
      raise(id, std::move(text), Icon::Stop, kButtonAbort | kButtonIgnore, kButtonIgnore);
  if (answer == kButtonAbort && ProcedureBodyScope::active()) {
    throw ProcedureEnd(status().procedureName);
  }
}

Level ErrorClass::show(ErrorId id, std::string text) {
  if (standard(id).stop) {
    stop(id, std::move(text));
    return Level::Fatal;
  }
  raise(id, std::move(text), Icon::Exclamation, kButtonOk, kButtonOk);
  return Level::Notify;
}

Level ErrorClass::ThrowMessage(ErrorId id, std::string_view text) {
  return show(id, substitute(standard(id).text, text));
}

void ErrorClass::Stop(std::string_view text) { stop(ErrorId::Stop, std::string(text)); }

void ErrorClass::StopStatement(std::string_view errorText, std::string_view fileError,
                               std::string_view statement) {
  std::string clipped = clip(statement);
  // Copied before the message is raised, so the statement is on the clipboard while the message is
  // up and also when the stop throws.
  copyToClipboard(clipped);
  std::string text;
  text.append(errorText).append(" ").append(fileError).append(" ").append(clipped);
  stop(ErrorId::Stop, std::move(text));
}

// Stores the engine's texts first, whatever happens to the message, so callers can read them from
// Status(). An insert into a table with prefix "MVI" failing with code "2067" becomes the
// DuplicateKey notice naming MVI, without engine texts. With another code it is the InsertFailed
// stop, followed by "|", the error text, the code in parentheses and, after another "|", the file
// error; an empty code or file error is left out.
void ErrorClass::TakeDatabaseError(const db::TableDef& table, std::string_view operation,
                                   const db::DbError& error) {
  ErrorStatus& st = status();
  st.errorText = error.text;
  st.errorCode = error.code;
  st.fileError = error.fileError;

  ErrorId id = operationId(operation);
  if ((id == ErrorId::InsertFailed || id == ErrorId::UpdateFailed) && isDuplicateKey(error)) {
    id = ErrorId::DuplicateKey;
  }
  const std::string subject = id == ErrorId::Stop ? std::string(operation) : std::string(table.prefix);
  std::string text = substitute(standard(id).text, subject);
  if (id != ErrorId::DuplicateKey) {
    text += "|" + error.text;
    if (!error.code.empty()) text += " (" + error.code + ")";
    if (!error.fileError.empty()) text += "|" + error.fileError;
  }

  // Tested before deferring, so a failed SQL statement is neither kept for ShowDeferred nor added
  // to the history.
  if (id == ErrorId::StatementFailed) {
    st.lastId = id;
    st.lastText = std::move(text);
    return;
  }
  if (st.deferring) {
    st.lastId = id;
    st.lastText = text;
    st.deferred.push_back({id, std::move(text), caption(), standard(id).stop ? Icon::Stop : Icon::Exclamation});
    return;
  }
  show(id, std::move(text));
}

void ErrorClass::SetDeferring(bool deferring) {
  ErrorStatus& st = status();
  st.deferring = deferring;
  // Only switching on clears the list. Switching off keeps it, so the failures can still be shown
  // once the rollback is done.
  if (deferring) st.deferred.clear();
}

void ErrorClass::ShowDeferred() {
  ErrorStatus& st = status();
  if (st.deferred.empty()) return;
  RaisedMessage first = std::move(st.deferred.front());
  // Emptied before showing, because show may throw ProcedureEnd and the kept failures would
  // otherwise remain on the thread.
  st.deferred.clear();
  show(first.id, std::move(first.text));
}

// The reporter holds a plain pointer, so the manager must outlive the binding on each thread that
// made one. Binding again replaces the previous manager.
void bindThreadErrors(ErrorClass& errors) {
  boundManager() = &errors;
  db::setThreadErrorReporter(
      [manager = &errors](const db::TableDef& table, std::string_view operation, const db::DbError& error) {
        manager->TakeDatabaseError(table, operation, error);
      });
}

void unbindThreadErrors() {
  boundManager() = nullptr;
  db::setThreadErrorReporter({});
}

ErrorClass* threadErrors() { return boundManager(); }

}  // namespace velt1::ui
