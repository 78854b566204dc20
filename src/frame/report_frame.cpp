/*
 * Carries a report from the device choice to the print. Init settles the destination and prepares
 * tables, window and files; during the run addTextLine and addExportRow collect output; AskPreview
 * then ends the report, makes the page copies and shows or prints it. The stages share
 * destination_, read once in Init, and GLO:ARCHIVOTXT, through which the names of text, page and
 * index files pass, so whichever step wrote it last decides what it names. Kill closes the tables,
 * and the destructor removes the page images, which must therefore stay in place until preview and
 * print are over.
 */
#include "frame/report_frame.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "frame/library.h"
#include "frame/library_globals.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/report/report_definition.h"
#include "platform/ui/error_class.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/translator.h"
#include "platform/ui/window.h"

namespace velt1::frame {
namespace {

using report::FileAccess;
using report::FileShare;

constexpr std::string_view kDrivingVariable = "Rpt:Logo";

// A folder of its own for each run's page images, so that two reports on
// two threads never write over each other's pages.
std::string newPagesDirectory() {
  // The process id separates processes that share the temporary folder, and the atomic counter
  // separates runs within one: the first two runs of process 4120 get velt1-paginas-4120-0 and
  // velt1-paginas-4120-1.
  static std::atomic<unsigned> runs = 0;
  std::error_code error;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(error) /
                                    fmt::format("velt1-paginas-{}-{}", ::getpid(), runs.fetch_add(1));
  std::filesystem::create_directories(dir, error);
  return dir.string();
}

// Names that do not fit GLO:ARCHIVOTXT cannot be opened through it.
bool fitsTextFileName(std::string_view name) { return codePointCount(name) <= 80; }

}  // namespace

// A value that matches no name, an empty one included, means Preview. So "email" gives Email, but
// "DISCO" gives Preview.
Destination currentDestination() {
  const std::string destination = clip(NUV::DESTINO.get().str());
  // "Disco" counts only as written; the others in any letter case.
  if (destination == "Disco") return Destination::Disco;
  const std::string upperCased = upper(destination);
  if (upperCased == "ARCHIVO") return Destination::Archivo;
  if (upperCased == "METAFILE") return Destination::MetaFile;
  if (upperCased == "EMAIL") return Destination::Email;
  return Destination::Preview;
}

ReportFrame::ReportFrame(std::string_view label, ui::Window& progress, db::TableManager& view,
                         report::ReportDefinition definition, std::string geometry)
    : ReportManager(progress, view, std::move(definition)), frame_(*this, label), geometry_(std::move(geometry)) {}

// Covers runs that never reached AskPreview, whose text file may still be open. An empty
// pagesDirectory_ means Init ended before making the folder. The error code keeps remove_all from
// throwing out of a destructor.
ReportFrame::~ReportFrame() {
  closeTextFile();
  if (!pagesDirectory_.empty()) {
    std::error_code error;
    std::filesystem::remove_all(pagesDirectory_, error);
  }
}

Level ReportFrame::Init() {
  frame_.nameProcedure();
  if (const Level level = ReportManager::Init(); level != Level::Benign) return level;
  frame_.useErrorManager();
  NUV::PROCESO.set(frame_.name().display);
  GLO::FECHA.set(today());
  GLO::HORA.set(clockNow());

  nuv40::O_GETDEV();
  ui::ThreadState& thread = ui::threadState();
  // A request of Change or an emptied NUV:PROCESO after O_GETDEV ends the report. That is why
  // NUV:PROCESO is set before the call, and why the request is reset only further down, once it
  // has been tested here.
  if (thread.GlobalRequest == ui::Request::Change || clip(NUV::PROCESO.get().str()).empty()) return Level::Fatal;
  destination_ = currentDestination();
  if (destination_ == Destination::Disco) {
    // disk_ is a member, so disk printing lasts as long as this object, not just for Init. The
    // setting it replaced supplies the device saved in NUV:SAVPRINTER.
    disk_.emplace(clip(NUV::GENPRINT.get().str()), clip(NUV::TMPFILE.get().str()));
    NUV::SAVPRINTER.set(disk_->previous().device);
  }
  report::PrinterSetting printer = report::printerSetting();
  // Zero or a negative number of copies prints one; 3 stays 3.
  printer.copies = std::max<int>(1, NUV::NCOPIAS.get());
  report::setPrinterSetting(printer);

  thread.GlobalRequest = ui::Request::None;
  thread.GlobalResponse = ui::Response::None;
  frame_.translate();
  if (!frame_.checkRights()) return Level::Fatal;
  response = ui::Response::Cancelled;
  OpenTables();
  // Kill closes tables only after this mark. The earlier returns leave before anything was opened,
  // so they need no closing.
  frame_.markTablesOpened();

  Open();
  frame_.secureControls();
  frame_.alertDocumentationKey();
  if (destination_ == Destination::Archivo) prepareTextFile();
  process().setUserText("");
  pagesDirectory_ = newPagesDirectory();
  setPageFiles(pagesDirectory_, "pagina");

  preview().SetINIManager(GlobalINIMgr(), frame_.name().display);
  preview().AllowUserZoom(true);
  preview().AddTranslator(GlobalTranslator());
  // The command is added only here, so a report must call enableExport before Init for its preview
  // to offer the export.
  if (export_) preview().AddCommand("?Exportacion", "Exportacion", [this] { runExport(); });
  SetAlerts();
  SetFilter();
  return Level::Benign;
}

void ReportFrame::SetFilter() {
  // Both sides are in capitals, so the variable is found however its name is stored: the literal
  // for "Rpt:Logo" is compared as RPT:LOGO.
  setDrivingRow("UPPER(VSV:IDVARIABLE) = " + upper(clip(drom::FNSQLFMT(kDrivingVariable))));
}

Level ReportFrame::Kill() {
  // When the base manager does not end normally, the tables stay open and the procedure name stays
  // set, because the steps below are its counterpart only for a completed Kill.
  if (const Level level = ReportManager::Kill(); level != Level::Benign) return level;
  if (frame_.tablesOpened()) frame_.closeTables();
  frame_.clearProcedureName();
  return Level::Benign;
}

ui::Response ReportFrame::Run(unsigned short number, ui::Request asked) {
  // Rights that add up to zero turn whatever was asked for into a View request.
  if (frame_.rightsSum() == 0) asked = ui::Request::View;
  return ReportManager::Run(number, asked);
}

Level ReportFrame::TakeWindowEvent() {
  // The base class handles the event first and its result is what the caller gets; showing the
  // documentation does not change it.
  const Level result = ReportManager::TakeWindowEvent();
  if (event().kind == ui::EventKind::AlertKey && keyCode() == ui::kAltF11) frame_.takeAlertKey(ui::kAltF11);
  return result;
}

// Changes the definition before the base class opens it: logo, translation, font and orientation
// all have to be in place by then. The logo file is set only when it exists; otherwise the
// definition's own image setting stands.
Level ReportFrame::OpenReport() {
  report::ReportDefinition& report = definition();
  const std::string logo = clip(NUV::LOGO.get());
  if (!logo.empty() && report::fileExists(logo)) report::setImageFile(report, "?Logo", logo);
  if (const ui::TranslatorClass* translator = GlobalTranslator()) {
    for (report::Band& band : report.bands) {
      for (report::Control& control : band.controls) {
        if (control.kind == report::ControlKind::Text) control.text = translator->Translate(control.text);
      }
    }
  }
  if (NUV::SLCFONT.get() != 0) {
    report::applyFont(report, report::Font{clip(NUV::TYPEFACE.get().str()), static_cast<double>(NUV::FONTSIZE.get()),
                                           static_cast<report::Colour>(NUV::FONTCOLOR.get()), NUV::FONTSTYLE.get()});
  }
  // The global can only switch landscape on. Zero keeps the orientation the definition already
  // has.
  if (NUV::LANDSCAPE.get() != 0) report.landscape = true;
  return ReportManager::OpenReport();
}

void ReportFrame::AskPreview() {
  // Lines are held back by write-behind, so they are flushed before anything is shown or printed.
  if (text_.isOpen()) text_.flush();
  // A cancelled or failed run prints nothing and leaves no files.
  if (outcome() != ui::ProcessOutcome::Completed || EndReport() != Level::Benign) {
    ReportManager::AskPreview();
    closeTextFile();
    return;
  }
  std::vector<std::string> pages;
  for (const std::string& file : pageFiles()) pages.push_back(clip(file));
  // The copies are taken from the page images before the preview starts, so they do not depend on
  // whether the user prints or closes it.
  SalidaReporte(pages);
  showPreview();
  closeTextFile();
}

void ReportFrame::showPreview() {
  if (previewWanted()) {
    window().close();
    preview().SetPages(this->pages());
    // Print runs only when Display returns true, and the message appears only when that print
    // fails. Leaving the preview without printing is not an error.
    if (preview().Display() && !Print()) {
      ui::message("No se pudo imprimir el reporte|" + printResult().message, "Imprimir", ui::Icon::Stop);
    }
    preview().ClearPages();
  } else if (printWithoutPreview) {
    Print();
  }
}

void ReportFrame::prepareTextFile() {
  // An earlier run's file is replaced, never appended to. A step that fails
  // loses the lines; the report itself goes on.
  GLO::ARCHIVOTXT = clip(NUV::TMPFILE.get().str()) + ".kvx";
  // The name is read back from GLO:ARCHIVOTXT, so the file opened is the one the global names,
  // even if the assignment shortened it.
  text_.setName(clip(GLO::ARCHIVOTXT.str()));
  text_.open(FileAccess::ReadWrite, FileShare::DenyWrite);
  text_.close();
  text_.remove();
  text_.create();
  text_.close();
  text_.open(FileAccess::ReadWrite, FileShare::DenyWrite);
  // Nobody reads the lines before the run ends: they go out in blocks.
  text_.writeBehind(true);
}

void ReportFrame::closeTextFile() {
  if (text_.isOpen()) text_.close();
}

void ReportFrame::addTextLine(std::string_view line) {
  if (destination_ != Destination::Archivo || !text_.isOpen()) return;
  text_.record() = std::string(line);
  text_.add();
}

// Only the line so far is clipped, not the new field. A separator ending in blanks therefore loses
// them on the next call: adding "A" and then "B" with ", " gives "A,B, ".
void ReportFrame::addTextField(std::string& line, std::string_view field, std::string_view separator) {
  line = clip(line);
  line += field;
  line += separator;
}

// Pages are counted for every destination, but copied only for MetaFile and Email. copied_ is
// cleared before that test, so it never keeps names from an earlier run.
void ReportFrame::SalidaReporte(const std::vector<std::string>& pages) {
  countPages(pages);
  copied_.clear();
  if ((destination_ != Destination::MetaFile && destination_ != Destination::Email) || pages.empty()) return;
  const std::string base = clip(NUV::TMPFILE.get().str());
  report::TextFile page(5000);
  int counter = 0;
  for (const std::string& name : pages) {
    if (!fitsTextFileName(name)) continue;
    GLO::ARCHIVOTXT = name;
    page.setName(clip(GLO::ARCHIVOTXT.str()));
    // Opened just to learn its size, and closed again before the copy. Pages that cannot be opened
    // or are empty are passed over.
    if (!page.open(FileAccess::ReadOnly, FileShare::DenyAll)) {
      page.close();
      continue;
    }
    const std::int64_t size = page.bytes();
    page.close();
    if (size <= 0) continue;
    // Counts the pages used, not the pages seen, so the copies are numbered without gaps: if the
    // second of three pages is empty, the copies end in 001.wmf and 002.wmf.
    ++counter;
    const std::string copy = fmt::format("{}{:03}.wmf", base, counter);
    page.copy(copy);
    copied_.push_back(copy);
  }
  if (counter == 0) return;
  writeIndex();
  // writeIndex has just left the index name in GLO:ARCHIVOTXT, so that is the file name handed to
  // the mail; called before it, the mail would get the last page's name.
  if (destination_ == Destination::Email) {
    nuv40::O_ENVIARMAIL(0, NUV::COMPANIA.get(), "", "", "", clip(GLO::ARCHIVOTXT.str()), clip(NUV::PROCESO.get().str()), 1,
                        "");
  }
}

// One commit for all the pages' counts, not one per page; when the count
// table stays locked, each page is counted on its own as it comes.
void ReportFrame::countPages(const std::vector<std::string>& pages) {
  const auto count = static_cast<std::int32_t>(pages.size());
  if (count == 0) return;
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  std::optional<db::Transaction> counting;
  // A single page gains nothing from a shared transaction. Without a connection the loop below
  // still counts, only without one.
  if (conn != nullptr && count > 1) counting.emplace(*conn, std::initializer_list<std::string>{"NCP"});
  for (std::int32_t i = 0; i < count; ++i) nuv40::CONTEOPAGINAS(pages[static_cast<std::size_t>(i)], count, i + 1);
  if (counting && counting->active()) counting->commit();
}

void ReportFrame::writeIndex() {
  GLO::ARCHIVOTXT = clip(NUV::TMPFILE.get().str()) + ".pqz";
  report::TextFile index(5000);
  index.setName(clip(GLO::ARCHIVOTXT.str()));
  index.open(FileAccess::ReadWrite, FileShare::DenyWrite);
  index.close();
  index.remove();
  index.create();
  index.close();
  index.open(FileAccess::ReadWrite, FileShare::DenyWrite);
  // The first record is the geometry and each later one names a copy in page order, so two copies
  // make three records.
  index.record() = geometry_;
  index.add();
  for (const std::string& copy : copied_) {
    index.record() = copy;
    index.add();
  }
  index.close();
}

void ReportFrame::enableExport(std::string title, std::vector<ExportColumn> columns) {
  export_ = true;
  exportTitle_ = std::move(title);
  exportColumns_ = std::move(columns);
  exportPictures_.clear();
  for (const ExportColumn& column : exportColumns_) {
    // One entry per column, even without a picture, so that both vectors can be read with the same
    // index.
    exportPictures_.push_back(column.picture.empty() ? std::nullopt : parsePicture(column.picture));
  }
}

void ReportFrame::addExportRow() {
  if (!export_) return;
  nuv40::QDATRow& row = QDAT.buffer();
  // Emptied for every row; otherwise a column without a value would repeat what the previous row
  // held.
  row = nuv40::QDATRow{};
  // Columns beyond kExportColumns are left out of the row. C counts from 1, so index 0 fills C(1),
  // matching the header's ID of 1.
  for (std::size_t i = 0; i < exportColumns_.size() && i < nuv40::kExportColumns; ++i) {
    const ExportColumn& column = exportColumns_[i];
    if (!column.value) continue;
    const report::FieldValue value = column.value();
    if (const auto* text = std::get_if<std::string>(&value)) {
      row.C(i + 1) = clip(*text);
    } else {
      const double number = std::get<double>(value);
      const std::optional<Picture>& picture = exportPictures_[i];
      // A picture that does not read as one shows the plain number, as format does.
      row.C(i + 1) = column.picture.empty() ? numberText(number)
                                            : trim(picture ? format(number, *picture) : numberText(number));
    }
  }
  QDAT.add();
}

void ReportFrame::ParametrosExportacion() {
  // The export can be chosen more than once in a preview, so headers and options are rebuilt from
  // empty. QDAT is left alone: its rows were collected during the run and serve each export.
  QHL.free();
  Q.free();
  // The rows carry no option names, so their order identifies them: eight here and "REPORT" as the
  // ninth.
  for (const char* option : {"", ";", "Spanish", "", "1", "", "", "HTML|EXCEL|WORD|ASCII|XML|"}) {
    Q.buffer().FIELDPAR = option;
    Q.add();
  }
  Q.buffer().FIELDPAR = "REPORT";
  Q.add();
  // The rows carry the detail fields in band order: their captions name
  // the columns of the export.
  std::int16_t id = 0;
  for (const ExportColumn& column : exportColumns_) {
    nuv40::QHLRow& header = QHL.buffer();
    header = nuv40::QHLRow{};
    header.ID = ++id;
    header.NOMBRE = column.caption;
    header.PICT = column.picture;
    QHL.add();
  }
}

void ReportFrame::runExport() {
  ParametrosExportacion();
  // The documentation name has "_" in place of ":", which keeps the colon out of the file name.
  const std::string file = clip(frame_.name().documentation);
  std::error_code error;
  const std::string directory = std::filesystem::current_path(error).string();
  nuv40::WINEXPEXCEL(QHL, QDAT, Q, 0, exportTitle_, 0, 1, directory + "/" + file);
}

}  // namespace velt1::frame
