// A report procedure's run: a process walks the report's view (a key range,
// a composed statement, or one driving row that the report reads once) in
// its progress window, the record step prints bands into the report engine,
// and at the end the finished pages go to the preview and, when the person
// asks, to the printer.
//
// The manager is the progress window's manager: its cancel button
// ("?Progress:Cancel") or closing the window ends the run cancelled, with
// nothing printed. A procedure derives from it and overrides its steps:
//
//   class MvmReport : public report::ReportManager {
//    public:
//     using ReportManager::ReportManager;
//     Level OpenReport() override {               // before the first record
//       if (landscape) definition().landscape = true;
//       return ReportManager::OpenReport();
//     }
//     Level TakeRecord() override {               // each row of the view
//       for (lines.sql(query); lines.next() == Level::Benign;) print("detail");
//       print("totals");
//       return Level::Benign;
//     }
//   };
//   ui::Window progress(ui::kProgressWindow);
//   progress.setTitle("Generando Reporte...");
//   MvmReport report(progress, managers().VSV, mvmLayout());
//   report.setDrivingRow("UPPER(VSV:IDVARIABLE) = " + upper(clip(sqlLiteral("Rpt:Logo"))));
//   report.preview().SetINIManager(GlobalINIMgr, "Velt1:RptMVI");
//   report.Run();
//
// Run is the window manager's: Init, then Ask (OpenReport, the walk,
// AskPreview), then Kill, the response left in GlobalResponse (completed
// only when the walk completed and the report was finished).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/level.h"
#include "platform/db/result.h"
#include "platform/db/table_manager.h"
#include "platform/report/metafile_writer.h"
#include "platform/report/page.h"
#include "platform/report/print_preview.h"
#include "platform/report/printer.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_engine.h"
#include "platform/ui/process_class.h"
#include "platform/ui/window_manager.h"

namespace velt1::report {

class ReportManager : public ui::WindowManager {
 public:
  // `progress` and `view` must outlive the manager. Built on a thread
  // without a front end, the run shows no window and cannot be cancelled
  // by a person.
  ReportManager(ui::Window& progress, db::TableManager& view, ReportDefinition definition);
  ~ReportManager() override;

  // The walk: its rows (setKey, setSql), its total, the progress texts, and
  // Yield for a record step that runs a long pass of its own.
  ui::ProcessClass& process();
  // One driving row: the rows of the view that pass `filter` (program
  // notation such as VSV:IDVARIABLE is accepted; values in it must be
  // literals, see sqlLiteral), normally exactly one.
  void setDrivingRow(std::string_view filter);

  // Where the pages go besides the page list: metafile page files written
  // as each page completes (see MetafilePages), and sinks of the caller (a
  // PDF document, say), which must outlive the run and get finish() only
  // when the report completes.
  void setPageFiles(std::string directory, std::string stem);
  void addSink(PageSink& sink);

  // The band the default record step prints for each row.
  void setDetailBand(std::string band) { detailBand_ = std::move(band); }

  // The preview is shown when the thread has a front end and it is not
  // skipped; its "Imprimir" prints. A skipped (or impossible) preview prints
  // only when printWithoutPreview is set.
  bool skipPreview = false;
  bool printWithoutPreview = false;

  // OpenReport, the walk and AskPreview.
  Level Ask() override;

  // Before the first record, with the engine not yet built: changes to
  // definition() (fonts, landscape, the logo) apply to the whole report.
  // Anything but Benign ends the run cancelled before a row is read.
  virtual Level OpenReport();
  // One row of the view, in its buffer: prints the detail band. A procedure
  // that prints its own bands overrides it; Notify skips the row, Fatal
  // stops the run failed (process().fail(text) keeps the reason).
  virtual Level TakeRecord();
  // After the walk, the report still open (a procedure may print closing
  // bands first, or set skipPreview): when the walk completed, EndReport,
  // then the preview or the direct print; otherwise the report is dropped.
  virtual void AskPreview();
  // Closes the open groups and completes the last page (the sinks finish).
  // Fatal, with the run failed and the report dropped, when a page could
  // not be written.
  virtual Level EndReport();

  // Prints a band of the report while it is open; Notify otherwise.
  Level print(std::string_view band);
  // The engine, from OpenReport's return until the run ends.
  ReportEngine& engine() { return *engine_; }
  ReportDefinition& definition() { return definition_; }
  PrintPreviewClass& preview() { return preview_; }

  // Whether AskPreview would show the preview now.
  bool previewWanted() const;
  // Prints the finished pages through the process's printer setting.
  bool Print();

  // The finished report's pages, in order, and the metafile page files
  // written for them (empty when none were asked or the run was dropped).
  const std::vector<Page>& pages() const { return pages_.pages(); }
  const std::vector<std::string>& pageFiles() const;

  // How the run ended, and why it failed (the view's error for a failed
  // read, the record step's reason, or the page that could not be written).
  ui::ProcessOutcome outcome() const { return outcome_; }
  const db::DbError& error() const { return error_; }
  bool printed() const { return printed_.ok; }
  const PrintResult& printResult() const { return printed_; }

 private:
  class Walk;

  void startReport();
  void clearOutput();
  void dropReport();

  std::unique_ptr<Walk> process_;
  ReportDefinition definition_;
  std::string detailBand_ = "detail";
  PrintPreviewClass preview_;
  std::vector<PageSink*> extraSinks_;
  std::optional<std::pair<std::string, std::string>> pageFileTarget_;  // directory, stem

  // One run's output, rebuilt when a run starts; the engine goes first.
  PageList pages_;
  std::optional<MetafilePages> pageFiles_;
  std::optional<PageFanOut> fanOut_;
  std::optional<ReportEngine> engine_;

  ui::ProcessOutcome outcome_ = ui::ProcessOutcome::Cancelled;
  db::DbError error_;
  PrintResult printed_;
};

}  // namespace velt1::report
