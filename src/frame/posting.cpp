#include "frame/posting.h"

#include <atomic>
#include <memory>

#include "frame/library.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/error_class.h"

namespace velt1::frame {
namespace {

std::atomic<long long> timeoutMs{5000};

// The thread's posting: the transaction, the hold it belongs to (0: none,
// it commits after its write), and whether a step of it failed.
struct PostingState {
  int holds = 0;
  int owner = -1;
  std::unique_ptr<db::Transaction> work;
  bool failed = false;
  const db::TableDef* table = nullptr;
  std::string operation;
};

PostingState& state() {
  static thread_local PostingState posting;
  return posting;
}

ui::ErrorClass* errors() { return GlobalErrors(); }

void deferErrors(bool on) {
  if (ui::ErrorClass* e = errors()) e->SetDeferring(on);
}

bool errorsKept() {
  const ui::ErrorClass* e = errors();
  return e != nullptr && e->DeferredCount() > 0;
}

void report(const db::TableDef& table, std::string_view operation, const db::DbError& error) {
  if (ui::ErrorClass* e = errors()) e->TakeDatabaseError(table, operation, error);
}

// Ends the open posting: committed when `commit` and nothing failed, else
// rolled back. Then the kept failure, if any, is shown (it may end the
// procedure, which finds the posting already closed). False when it did
// not commit.
bool endPosting(bool commit) {
  PostingState& s = state();
  bool committed = false;
  commit = commit && !s.failed && !errorsKept();
  if (commit) {
    const db::DbError error = s.work->commit();
    committed = error.ok();
    if (!committed) report(*s.table, s.operation, error);
  } else {
    s.work->rollback();
  }
  s.work.reset();
  s.owner = -1;
  s.failed = false;
  deferErrors(false);
  if (ui::ErrorClass* e = errors()) e->ShowDeferred();
  return committed;
}

// Drops the open posting, rolled back, without a word: the procedure is
// being ended.
void abandonPosting() {
  PostingState& s = state();
  s.work.reset();
  s.owner = -1;
  s.failed = false;
  deferErrors(false);
}

}  // namespace

std::chrono::milliseconds postingTimeout() { return std::chrono::milliseconds(timeoutMs.load()); }

void setPostingTimeout(std::chrono::milliseconds timeout) { timeoutMs = timeout.count(); }

std::string_view operationOf(ui::Request request) {
  switch (request) {
    case ui::Request::Insert: return "insert";
    case ui::Request::Delete: return "delete";
    default: return "update";
  }
}

bool postingOpen() { return state().work != nullptr; }

void failPosting() {
  if (postingOpen()) state().failed = true;
}

namespace {

// post(), the posting it begins marked all-or-nothing when `allOrNothing`.
Level postWith(const db::TableDef& table, std::string_view operation, std::initializer_list<std::string> tables,
               const std::function<Level()>& write, bool allOrNothing) {
  PostingState& s = state();
  if (s.work != nullptr) {
    // Part of a posting already open: its owner ends it.
    Level level = Level::Fatal;
    try {
      level = write();
    } catch (...) {
      s.failed = true;
      throw;
    }
    if (level != Level::Benign) s.failed = true;
    return level;
  }
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) {
    report(table, operation, error);
    return Level::Notify;
  }
  auto work = std::make_unique<db::Transaction>(*conn, std::vector<std::string>(tables), postingTimeout());
  if (!work->active()) {
    report(table, operation, work->status());
    return Level::Notify;
  }
  if (allOrNothing) work->allOrNothing();
  s.work = std::move(work);
  s.owner = s.holds;
  s.table = &table;
  s.operation = operation;
  deferErrors(true);
  Level level = Level::Fatal;
  try {
    level = write();
  } catch (...) {
    abandonPosting();
    throw;
  }
  if (level != Level::Benign || errorsKept()) {
    endPosting(false);
    return Level::Notify;
  }
  if (s.owner == 0 && !endPosting(true)) return Level::Notify;
  return Level::Benign;
}

}  // namespace

Level post(const db::TableDef& table, std::string_view operation, std::initializer_list<std::string> tables,
           const std::function<Level()>& write) {
  return postWith(table, operation, tables, write, false);
}

Level postAllOrNothing(const db::TableDef& table, std::string_view operation,
                       std::initializer_list<std::string> tables, const std::function<Level()>& write) {
  return postWith(table, operation, tables, write, true);
}

PostingHold::PostingHold() : depth_(++state().holds) {}

PostingHold::~PostingHold() {
  if (finished_) return;
  PostingState& s = state();
  if (s.work != nullptr && s.owner == depth_) abandonPosting();
  --s.holds;
}

bool PostingHold::finish(bool keep) {
  PostingState& s = state();
  finished_ = true;
  const bool mine = s.work != nullptr && s.owner == depth_;
  --s.holds;
  return !mine || endPosting(keep);
}

}  // namespace velt1::frame
