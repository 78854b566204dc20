#include "platform/report/report_manager.h"

#include <filesystem>
#include <utility>

#include "platform/db/literal.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"

namespace velt1::report {

// The walk hands each row to the manager's record step, so a procedure
// overrides one class for the whole report.
class ReportManager::Walk final : public ui::ProcessClass {
 public:
  Walk(ReportManager& owner, db::TableManager& view, ui::WindowManager* progress)
      : ProcessClass(view, progress), owner_(owner) {}
  Level TakeRecord() override { return owner_.TakeRecord(); }

 private:
  ReportManager& owner_;
};

// Without a front end the progress window would answer "closed" at the first
// yield, so a batch run walks without one.
ReportManager::ReportManager(ui::Window& progress, db::TableManager& view, ReportDefinition definition)
    : WindowManager(progress),
      process_(std::make_unique<Walk>(*this, view, ui::threadState().display != nullptr ? this : nullptr)),
      definition_(std::move(definition)) {}

ReportManager::~ReportManager() = default;

ui::ProcessClass& ReportManager::process() { return *process_; }

void ReportManager::setDrivingRow(std::string_view filter) {
  const db::TableDef& table = process_->view().table();
  process_->setSql("SELECT * FROM " + std::string(table.sqlName) + " WHERE " + db::toSqlNotation(filter));
}

void ReportManager::setPageFiles(std::string directory, std::string stem) {
  pageFileTarget_.emplace(std::move(directory), std::move(stem));
}

void ReportManager::addSink(PageSink& sink) { extraSinks_.push_back(&sink); }

Level ReportManager::Ask() {
  if (process_->progressWindow() != nullptr) {
    if (!window().isOpen()) Open();
    SetAlerts();
  }
  error_ = {};
  printed_ = {};
  clearOutput();
  if (OpenReport() != Level::Benign) {
    outcome_ = ui::ProcessOutcome::Cancelled;
    response = ui::Response::Cancelled;
    return Level::Benign;
  }
  startReport();
  outcome_ = process_->Run();
  if (outcome_ == ui::ProcessOutcome::Failed) error_ = process_->error();
  response = process_->response();
  AskPreview();
  if (outcome_ != ui::ProcessOutcome::Completed) response = ui::Response::Cancelled;
  engine_.reset();
  return Level::Benign;
}

Level ReportManager::OpenReport() { return Level::Benign; }

Level ReportManager::TakeRecord() {
  print(detailBand_);
  return Level::Benign;
}

void ReportManager::AskPreview() {
  if (outcome_ != ui::ProcessOutcome::Completed) {
    dropReport();
    return;
  }
  if (EndReport() != Level::Benign) return;
  if (previewWanted()) {
    // The progress window has done its work; the preview stands alone.
    window().close();
    preview_.SetPages(pages_.pages());
    // The person asked to print: a failure is told, never passed over.
    if (preview_.Display() && !Print()) {
      ui::message("No se pudo imprimir el reporte|" + printed_.message, "Imprimir", ui::Icon::Stop);
    }
    preview_.ClearPages();
  } else if (printWithoutPreview) {
    Print();
  }
}

Level ReportManager::EndReport() {
  if (!engine_) return Level::Notify;
  if (engine_->finish() == Level::Benign) return Level::Benign;
  outcome_ = ui::ProcessOutcome::Failed;
  error_ = {db::Status::Error, "No se pudieron escribir las paginas del reporte", "", ""};
  dropReport();
  return Level::Fatal;
}

Level ReportManager::print(std::string_view band) {
  return engine_ ? engine_->print(band) : Level::Notify;
}

bool ReportManager::previewWanted() const { return !skipPreview && ui::threadState().display != nullptr; }

bool ReportManager::Print() {
  printed_ = printPages(pages_.pages());
  return printed_.ok;
}

const std::vector<std::string>& ReportManager::pageFiles() const {
  static const std::vector<std::string> kNone;
  return pageFiles_ ? pageFiles_->files() : kNone;
}

// The sinks of one run: the page list always, the page files and the
// caller's sinks beside it.
void ReportManager::startReport() {
  std::vector<PageSink*> sinks{&pages_};
  if (pageFileTarget_) {
    pageFiles_.emplace(pageFileTarget_->first, pageFileTarget_->second);
    sinks.push_back(&*pageFiles_);
  }
  sinks.insert(sinks.end(), extraSinks_.begin(), extraSinks_.end());
  PageSink* sink = &pages_;
  if (sinks.size() > 1) sink = &fanOut_.emplace(std::move(sinks));
  engine_.emplace(definition_, *sink);
}

void ReportManager::clearOutput() {
  engine_.reset();
  fanOut_.reset();
  pageFiles_.reset();
  pages_.release();
}

// A cancelled or failed run leaves no pages behind, in memory or on disk.
void ReportManager::dropReport() {
  if (pageFiles_) {
    std::error_code ignored;
    for (const std::string& file : pageFiles_->files()) std::filesystem::remove(file, ignored);
  }
  clearOutput();
}

}  // namespace velt1::report
