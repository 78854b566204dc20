// A posting: what one user action writes (a line and the balances it moves,
// a header and the number it draws) committed together or not at all.
//
// The form that saves runs its write through post(); the write begins the
// thread's posting when none is open. A window that opened the form through
// its numbered run holds the posting open (PostingHold, taken by the frame's
// numbered run) until its own steps after the run, such as the balance
// refresh, have run inside it, and then commits it. Without a hold the
// posting commits as soon as the write succeeded.
//
// While the posting is open, database failures are kept by the error
// manager; a failed posting rolls back, frees its locks, and only then shows
// the first failure: the person sees the message with nothing written.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/level.h"
#include "platform/ui/request.h"

namespace velt1::db {
struct TableDef;
}  // namespace velt1::db

namespace velt1::frame {

// How long a posting waits for each lock it needs (the database's write
// lock on SQLite; rows and balance combinations on PostgreSQL).
std::chrono::milliseconds postingTimeout();
void setPostingTimeout(std::chrono::milliseconds timeout);

// Runs `write` inside the thread's posting, beginning one over `tables`
// when none is open. Busy or failed, the posting is rolled back and the
// failure shown; the answer is then Notify and nothing of it stays. `table`
// and `operation` ("insert", "update", "delete") name a begin that failed.
Level post(const db::TableDef& table, std::string_view operation, std::initializer_list<std::string> tables,
           const std::function<Level()>& write);
// The same for a write that stops at its first failed statement: a posting
// begun for it rolls back then anyway, so its writes, and those of the steps
// its hold runs in it, need no savepoint of their own (a step that must go
// on after a failed write opens a nested level).
Level postAllOrNothing(const db::TableDef& table, std::string_view operation,
                       std::initializer_list<std::string> tables, const std::function<Level()>& write);

// The table manager's operation a form's request writes with ("insert",
// "update", "delete"), for post().
std::string_view operationOf(ui::Request request);

// True while a posting is open on this thread.
bool postingOpen();
// Marks the open posting failed (a step that failed without a database
// error of its own): it rolls back when its hold ends.
void failPosting();

// Held around a call that may post: a posting begun inside ends when the
// hold finishes, committed unless something in it failed.
class PostingHold {
 public:
  PostingHold();
  // Rolls back a posting still open (an unwinding procedure).
  ~PostingHold();
  PostingHold(const PostingHold&) = delete;
  PostingHold& operator=(const PostingHold&) = delete;

  // Commits the posting begun inside (rolls it back when something in it
  // failed or `keep` is false); false when one was begun and did not commit.
  bool finish(bool keep = true);

 private:
  int depth_;
  bool finished_ = false;
};

}  // namespace velt1::frame
