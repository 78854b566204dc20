// The error manager: the current procedure's name, the standard messages of
// the class library, the stop message of a failed statement, and the report
// of failing table-manager operations.
//
// One manager serves every thread of the process. What belongs to one run of
// a procedure (its name, the last error, the messages raised) is kept per
// thread and found on each use, so errors of one thread never reach another.
//
// The stop message offers two buttons: Abort, labelled "Terminar", ends the
// procedure (ProcedureEnd is thrown, see procedure_end.h); Ignore, labelled
// "Continuar", carries on and is the default, so a thread without a display
// goes on.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/level.h"
#include "platform/ui/message.h"

namespace velt1::db {
struct TableDef;
struct DbError;
}  // namespace velt1::db

namespace velt1::ui {

// Where the error manager copies a failed statement: the run-time clipboard
// (ui::setClipboard, the calling thread's display) unless a handler is set.
// The handler runs on the copying thread; an empty one restores the default.
void setClipboardHandler(std::function<void(std::string)> handler);
void copyToClipboard(std::string text);

// The standard messages. Each has a Spanish text in which "%" stands for the
// text given to ThrowMessage, and a kind: a notice (exclamation icon, OK) or
// a stop (stop icon, end or carry on).
enum class ErrorId {
  None,            // no error
  Notice,          // notice: the text as given
  Stop,            // stop: the text as given
  InsertIllegal,   // notice: the procedure does not insert
  ChangeIllegal,   // notice: the procedure does not change
  DeleteIllegal,   // notice: the procedure does not delete
  DuplicateKey,    // notice: an insert or change would repeat a unique key
  FetchFailed,     // stop, "%" the table
  NextFailed,      // stop, "%" the table
  InsertFailed,    // stop, "%" the table
  UpdateFailed,    // stop, "%" the table
  DeleteFailed,    // stop, "%" the table
  StatementFailed, // stop, "%" the table; a table manager's failed SQL
                   // property statement is only recorded with it
};

// A message the manager raised on a thread, as it was shown.
struct RaisedMessage {
  ErrorId id = ErrorId::None;
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  unsigned answer = 0;  // button pressed; the default when not shown
  bool shown = false;   // false in silent mode
};

// One thread's status at one manager.
struct ErrorStatus {
  std::string procedureName;
  ErrorId lastId = ErrorId::None;
  std::string lastText;  // text of the last message or recorded error
  // The last database failure reported on this thread.
  std::string errorText;
  std::string errorCode;
  std::string fileError;
  std::deque<RaisedMessage> history;  // oldest first, at most kHistoryLimit
  // While a posting is open: database failures kept to be shown after its
  // rollback.
  bool deferring = false;
  std::vector<RaisedMessage> deferred;
};

class ErrorClass {
 public:
  using MessageFunction = std::function<unsigned(const MessageRequest&)>;
  static constexpr std::size_t kHistoryLimit = 100;

  // Messages are shown through `show`; ui::message when it is empty.
  explicit ErrorClass(MessageFunction show = {});
  ~ErrorClass();
  ErrorClass(const ErrorClass&) = delete;
  ErrorClass& operator=(const ErrorClass&) = delete;

  // The calling thread's current procedure (its display name, "Velt1:BrwMVI").
  void SetProcedureName(std::string_view name);
  std::string GetProcedureName() const;
  void ClearProcedureName() { SetProcedureName({}); }

  // Raises a standard message. A notice answers Notify; a stop answers Fatal
  // when the user carries on and throws ProcedureEnd when the user ends.
  Level Throw(ErrorId id) { return ThrowMessage(id, {}); }
  Level ThrowMessage(ErrorId id, std::string_view text);

  // The stop message with the given text.
  void Stop(std::string_view text);
  // A failed statement: the clipped statement goes to the clipboard, then the
  // stop message shows errorText, " ", fileError, " " and that statement.
  void StopStatement(std::string_view errorText, std::string_view fileError,
                     std::string_view statement);

  // A table manager's failure (busy tables too) raises the operation's
  // standard message with the engine's texts. Failures of the SQL property
  // are only recorded: their callers show the statement with them.
  void TakeDatabaseError(const db::TableDef& table, std::string_view operation,
                         const db::DbError& error);

  // Deferral, for the calling thread while it holds a posting open: the
  // failures TakeDatabaseError takes are kept, not shown, so the posting can
  // roll back (and free its locks) before the person sees them.
  void SetDeferring(bool deferring);
  std::size_t DeferredCount() const { return status().deferred.size(); }
  // Shows the first failure kept (the one that failed the posting) and
  // forgets the rest; a stop may end the procedure.
  void ShowDeferred();

  // Silent: messages are recorded, not shown, and answered by their default
  // button (a stop carries on). For tests and unattended runs.
  void SetSilent(bool silent) { silent_ = silent; }
  bool Silent() const { return silent_; }
  void SetMessageFunction(MessageFunction show);

  // The calling thread's status; only that thread reads or changes it.
  const ErrorStatus& Status() const { return status(); }
  std::vector<RaisedMessage> History() const;
  void ClearHistory();

 private:
  ErrorStatus& status() const;
  unsigned raise(ErrorId id, std::string text, Icon icon, unsigned buttons, unsigned defaultButton);
  void stop(ErrorId id, std::string text);
  Level show(ErrorId id, std::string text);
  std::string caption() const;

  const std::uint64_t id_;
  std::atomic<bool> silent_ = false;
  mutable std::mutex showMutex_;
  MessageFunction show_;  // guarded by showMutex_
};

// Binds the calling thread's table managers to errors: their failures are
// reported through it until unbound or bound to another manager. A manager
// that is destroyed unbinds itself from the destroying thread.
void bindThreadErrors(ErrorClass& errors);
void unbindThreadErrors();
ErrorClass* threadErrors();

}  // namespace velt1::ui
