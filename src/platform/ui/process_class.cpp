/*
 * Walks a view row by row and reports how the walk ended. Run resets the counters, readies the
 * progress window and lets start() count and position; then it reads a row, hands it to TakeRecord
 * and tallies it, until the rows end, a cancel or a failure. Its exits go through finish(), which
 * records the outcome, publishes a last time and sets the manager's response. The source and the
 * total must be set before Run.
 */
#include "platform/ui/process_class.h"

#include <algorithm>
#include <utility>

#include "platform/db/range_count.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::ui {

ProcessClass::ProcessClass(db::TableManager& view, WindowManager* progress) : view_(view), progress_(progress) {}

ProcessClass::~ProcessClass() = default;

// Keeps only the address of `key`, so the key must live until Run has used it.
void ProcessClass::setKey(const db::KeyDef& key, db::Direction direction, int fixedColumns, bool fromStart) {
  source_ = Source::Key;
  key_ = &key;
  direction_ = direction;
  fixedColumns_ = fixedColumns;
  fromStart_ = fromStart;
}

void ProcessClass::setSql(std::string statement) {
  source_ = Source::Sql;
  statement_ = std::move(statement);
}

void ProcessClass::setTotal(std::uint64_t rows) {
  givenTotal_ = rows;
  countTotal_ = false;
}

void ProcessClass::countTotal(bool on) {
  countTotal_ = on;
  if (on) givenTotal_.reset();
}

Level ProcessClass::TakeRecord() { return Level::Benign; }

Level ProcessClass::fail(std::string_view text) {
  error_ = {db::Status::Error, std::string(text), "", ""};
  return Level::Fatal;
}

ProcessOutcome ProcessClass::Run() {
  rowsRead_ = rowsProcessed_ = rowsSkipped_ = 0;
  error_ = {};
  total_ = givenTotal_;
  // A cancel() made before Run is forgotten here.
  completed_ = cancelRequested_ = cancelled_ = false;
  if (progress_ != nullptr) {
    Window& window = progress_->window();
    // Without a cancel button in the window, the manager keeps the cancelControl it had.
    if (const int cancelButton = window.number(kProgressCancel); cancelButton != 0) {
      progress_->cancelControl = cancelButton;
    }
    if (!window.isOpen()) progress_->Open();
  }
  if (start() != Level::Benign) return finish(ProcessOutcome::Failed);
  // Shows the window at its start before the first row.
  if (Yield() != Level::Benign) return finish(ProcessOutcome::Cancelled);
  for (;;) {
    const Level read = view_.next();
    // Notify has two meanings in this loop: from next() it is the end of the rows, from TakeRecord
    // a skipped row.
    if (read == Level::Notify) return finish(ProcessOutcome::Completed);
    if (read == Level::Fatal) {
      error_ = view_.lastError();
      return finish(ProcessOutcome::Failed);
    }
    ++rowsRead_;
    const Level taken = TakeRecord();
    if (taken == Level::Fatal) {
      // A Fatal returned without fail() gets a general text, so error() still gives a reason.
      if (error_.ok()) error_ = {db::Status::Error, "Proceso detenido", "", ""};
      return finish(ProcessOutcome::Failed);
    }
    // Tallied before the cancel test, so the row during which the cancel came is counted too.
    ++(taken == Level::Notify ? rowsSkipped_ : rowsProcessed_);
    if (cancelRequested_ || cancelled_) return finish(ProcessOutcome::Cancelled);
    if (rowsRead_ % kYieldEvery == 0 && Yield() != Level::Benign) return finish(ProcessOutcome::Cancelled);
  }
}

// Counts the rows when asked, then positions the view. The count comes
// first: it reads the buffer's values as the ordered read will.
Level ProcessClass::start() {
  switch (source_) {
    case Source::Key: {
      if (countTotal_) {
        const auto rows = db::countKeyRange(view_.table(), view_.record(), *key_, direction_, fixedColumns_,
                                            fromStart_, error_);
        if (!rows) return Level::Fatal;
        total_ = *rows;
      }
      view_.set(*key_, direction_, fixedColumns_, fromStart_);
      return Level::Benign;
    }
    case Source::Sql: {
      if (countTotal_) {
        const auto rows = db::countStatementRows(statement_, error_);
        if (!rows) return Level::Fatal;
        total_ = *rows;
      }
      if (view_.sql(statement_) != Level::Benign) {
        error_ = view_.lastError();
        return Level::Fatal;
      }
      return Level::Benign;
    }
    case Source::None: return Level::Benign;
  }
  return Level::Benign;
}

ProcessOutcome ProcessClass::finish(ProcessOutcome outcome) {
  outcome_ = outcome;
  // Set before publish(), so that share() answers 100 even when the total was unknown or too high.
  completed_ = outcome == ProcessOutcome::Completed;
  if (progress_ != nullptr) {
    publish();
    progress_->window().flush();
    progress_->response = response();
  }
  return outcome;
}

Level ProcessClass::Yield() {
  // Once cancelled, later calls answer at once and do not go to the window again.
  if (cancelRequested_ || cancelled_) return Level::Fatal;
  if (progress_ == nullptr) return Level::Benign;
  publish();
  if (progress_->Yield() != Level::Benign) {
    cancelled_ = true;
    return Level::Fatal;
  }
  return Level::Benign;
}

void ProcessClass::publish() {
  Window& window = progress_->window();
  window.setValue(kProgressThermometer, db::Value{std::int64_t{thermometer()}});
  window.setValue(kProgressPctText, db::Value{percentText()});
  window.setValue(kProgressUserString, db::Value{userText_});
}

int ProcessClass::share() const {
  if (completed_) return 100;
  // With no total, 250 rows read give 2, 10000 give 100 and 10100 start again at 0.
  if (!total_) return static_cast<int>((rowsRead_ / kYieldEvery) % 101);
  if (*total_ == 0) return 0;
  // The rows may outnumber the total: 130 read of 120 give 108, shown as 100.
  return static_cast<int>(std::min<std::uint64_t>(100, rowsRead_ * 100 / *total_));
}

int ProcessClass::thermometer() const { return fixedThermometer_ >= 0 ? fixedThermometer_ : share(); }

std::string ProcessClass::percentText() const {
  if (!fixedPercentText_.empty()) return fixedPercentText_;
  // Uses share(), not thermometer(), so a value fixed with setThermometer leaves the text alone.
  return total_ ? ui::percentText(share()) : rowsReadText(rowsRead_);
}

}  // namespace velt1::ui
