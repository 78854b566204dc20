// A long pass over the rows of a view, one row at a time, with its progress
// window: the process reads each row into the view's buffer and hands it to
// TakeRecord; every kYieldEvery rows it shows its progress and lets the
// pending events through, so the window repaints and its cancel button
// works. Without a progress window (headless runs, tests) the walk and the
// hooks are the same and nothing is shown.
//
//   class Rebuild : public ui::ProcessClass {
//    public:
//     using ProcessClass::ProcessClass;
//     Level TakeRecord() override {
//       setUserText("Articulo " + clip(buffers().MVM.ARTICULO.str()));
//       return recompute() ? Level::Benign : fail("No se pudo recalcular");
//     }
//   };
//   ui::ProgressWindow progress("Reconstruyendo Saldos");
//   Rebuild process(managers().MVM, &progress);
//   process.setKey(*managers().MVM.table().key("MVMLLAVE"), db::Direction::Forward, 2);
//   process.countTotal();
//   if (process.Run() == ui::ProcessOutcome::Failed) show(process.error());
//
// The share done: with a total (given by setTotal, or counted by the engine
// over the same range or statement with countTotal) the thermometer shows
// rows read × 100 / total, capped at 100, and the percent text
// "45 % Completado". Without one, the thermometer advances one step every
// kYieldEvery rows and starts again after 100, and the percent text counts
// the rows read ("1200 Registros Leidos"). A completed walk shows 100.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/level.h"
#include "platform/db/result.h"
#include "platform/db/schema.h"
#include "platform/db/table_manager.h"
#include "platform/ui/request.h"

namespace velt1::ui {

class WindowManager;

enum class ProcessOutcome : std::uint8_t {
  Completed,  // every row was read
  Cancelled,  // the person pressed cancel or closed the window, or the procedure cancelled
  Failed,     // a read, the count or TakeRecord failed; error() says why
};

class ProcessClass {
 public:
  static constexpr std::uint64_t kYieldEvery = 100;

  // `progress` manages the progress window (null: no window). Its cancel
  // button, when the window has "?Progress:Cancel", becomes the manager's.
  explicit ProcessClass(db::TableManager& view, WindowManager* progress = nullptr);
  virtual ~ProcessClass();
  ProcessClass(const ProcessClass&) = delete;
  ProcessClass& operator=(const ProcessClass&) = delete;

  // The rows: an ordered read on a key from the buffer's values (as
  // TableManager::set takes them, read when Run starts), or a composed
  // statement sent through the view's SQL property. The last one set holds.
  // With neither, Run reads the view as the procedure positioned it (and
  // counts nothing).
  void setKey(const db::KeyDef& key, db::Direction direction = db::Direction::Forward, int fixedColumns = 0,
              bool fromStart = true);
  void setSql(std::string statement);
  // The total for the share done: given, or counted by the engine when Run
  // starts (a second query over the same range; the statement must be able
  // to stand as a subquery). The last one set holds.
  void setTotal(std::uint64_t rows);
  void countTotal(bool on = true);

  // Walks the rows, handing each to TakeRecord, until the last row, a
  // cancel or a failure. Opens the progress window when it is not open and
  // leaves it open; sets its manager's response (completed only when the
  // walk completed). Run again, it starts over.
  ProcessOutcome Run();

  // One row, in the view's buffer. Benign: the row is done; Notify: the row
  // is skipped; Fatal: the walk stops and fails (see fail()).
  virtual Level TakeRecord();

  // Shows the progress now and lets the pending events through, for a
  // TakeRecord that runs a long pass of its own. Fatal when the walk is to
  // end cancelled (cancel pressed, window closed, cancel() called): it then
  // ends after the current row.
  Level Yield();
  // Ends the walk as cancelled after the current row.
  void cancel() { cancelRequested_ = true; }
  // Keeps `text` as the reason of a failure; answers Fatal for TakeRecord to return.
  Level fail(std::string_view text);

  // What the window shows from the next publication on. The percent text
  // and the thermometer are the process's own until a procedure sets them;
  // an empty text or a negative value gives them back.
  void setUserText(std::string_view text) { userText_ = text; }
  void setPercentText(std::string_view text) { fixedPercentText_ = text; }
  void setThermometer(int value) { fixedThermometer_ = value; }

  ProcessOutcome outcome() const { return outcome_; }
  Response response() const {
    return outcome_ == ProcessOutcome::Completed ? Response::Completed : Response::Cancelled;
  }
  // The failure: the view's error for a failed read or count, the text given
  // to fail() for a failed TakeRecord.
  const db::DbError& error() const { return error_; }

  std::uint64_t rowsRead() const { return rowsRead_; }
  std::uint64_t rowsProcessed() const { return rowsProcessed_; }
  std::uint64_t rowsSkipped() const { return rowsSkipped_; }
  // The total in use; nullopt when the pass does not know it.
  std::optional<std::uint64_t> total() const { return total_; }
  // What the thermometer and the percent text show (or would show) now.
  int thermometer() const;
  std::string percentText() const;
  const std::string& userText() const { return userText_; }

  db::TableManager& view() { return view_; }
  WindowManager* progressWindow() { return progress_; }

 private:
  enum class Source { None, Key, Sql };

  Level start();
  ProcessOutcome finish(ProcessOutcome outcome);
  void publish();
  int share() const;

  db::TableManager& view_;
  WindowManager* progress_;

  Source source_ = Source::None;
  const db::KeyDef* key_ = nullptr;
  db::Direction direction_ = db::Direction::Forward;
  int fixedColumns_ = 0;
  bool fromStart_ = true;
  std::string statement_;
  std::optional<std::uint64_t> givenTotal_;
  bool countTotal_ = false;

  ProcessOutcome outcome_ = ProcessOutcome::Cancelled;  // nothing done yet
  db::DbError error_;
  std::optional<std::uint64_t> total_;
  std::uint64_t rowsRead_ = 0;
  std::uint64_t rowsProcessed_ = 0;
  std::uint64_t rowsSkipped_ = 0;
  bool completed_ = false;
  bool cancelRequested_ = false;
  bool cancelled_ = false;
  std::string userText_;
  std::string fixedPercentText_;
  int fixedThermometer_ = -1;
};

}  // namespace velt1::ui
