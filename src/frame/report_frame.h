// The frame every report procedure runs in: the device choice, the rights
// check, control-level security of the progress window, the documentation
// key, the "Archivo" text file, and after the last page the page count, the
// numbered page files with their index, the mail of "Email", the preview
// with its "Exportacion" command, and the print.
//
//   class RptMVIReport : public frame::ReportFrame {
//    public:
//     RptMVIReport(ui::Window& progress)
//         : ReportFrame("RptMVI", progress, managers().VSV, layout(), kGeometry) {
//       SecureControls({"?Progress:Cancel"});
//     }
//    protected:
//     void OpenTables() override { OpenRelated("ART"); OpenRelated("VSV"); }
//     Level TakeRecord() override { … print("detail"); addTextLine(…); … }
//   };
//
// Init, in order: the display name to the error manager; the request; the
// display name to NUV:PROCESO; GLO:FECHA and GLO:HORA; O_GETDEV (the report
// ends, silently, when it was cancelled); "Disco" prints to NUV:TMPFILE on
// NUV:GENPRINT until the report ends, the device in force before left in
// NUV:SAVPRINTER; the copies; the rights check; OpenTables; the progress
// window; control-level security and Alt+F11; the ".kvx" text file of
// "Archivo", made empty; the preview's settings; the process filter (the
// driving row "Rpt:Logo" unless the report sets its own).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/window_frame.h"
#include "interfaces/nuv40_output.h"
#include "platform/core/picture.h"
#include "platform/report/printer.h"
#include "platform/report/report_manager.h"
#include "platform/report/text_file.h"
#include "platform/ui/progress_window.h"

namespace velt1::frame {

// The destinations the frame gives files to, as NUV:DESTINO names them.
enum class Destination { Preview, Disco, Archivo, MetaFile, Email };
Destination currentDestination();

class ReportFrame : public report::ReportManager {
 public:
  // `geometry` is the first line of the page index: the report area and
  // paper, then the detail band, as the report states them.
  ReportFrame(std::string_view label, ui::Window& progress, db::TableManager& view,
              report::ReportDefinition definition, std::string geometry);
  ~ReportFrame() override;

  using ReportManager::Run;
  Level Init() override;
  Level Kill() override;
  ui::Response Run(unsigned short number, ui::Request asked) override;
  Level TakeWindowEvent() override;
  Level OpenReport() override;
  void AskPreview() override;

  FrameCore& frame() { return frame_; }
  Destination destination() const { return destination_; }

  // The ".kvx" text file of "Archivo": one line per call, all written
  // before the preview; nothing outside that destination.
  void addTextLine(std::string_view line);
  // Adds `field` and the separator to `line` (the line so far clipped).
  static void addTextField(std::string& line, std::string_view field, std::string_view separator);

  // The preview export: its title ("Report the VSV") and the columns the
  // rows carry, in band order, with their captions.
  struct ExportColumn {
    std::string caption;
    std::string picture;
    report::Binding value;
  };
  void enableExport(std::string title, std::vector<ExportColumn> columns);
  // One row of the export, with the columns' values now.
  void addExportRow();

  // The files the last run wrote for "MetaFile" and "Email": the numbered
  // page copies and the index.
  const std::vector<std::string>& copiedPages() const { return copied_; }

 protected:
  virtual void OpenTables() {}
  // The filter of the process; the driving row "Rpt:Logo" by default.
  virtual void SetFilter();

  void SecureControls(std::initializer_list<std::string_view> controls) { frame_.secure(controls); }
  void OpenTable(db::TableManager& table) { frame_.openTable(table); }
  void OpenRelated(std::string_view prefix) { frame_.openRelated(prefix); }

 private:
  void prepareTextFile();
  void closeTextFile();
  void SalidaReporte(const std::vector<std::string>& pages);
  void countPages(const std::vector<std::string>& pages);
  void writeIndex();
  void ParametrosExportacion();
  void runExport();
  void showPreview();

  FrameCore frame_;
  std::string geometry_;
  Destination destination_ = Destination::Preview;
  std::optional<report::DiskPrinting> disk_;
  report::TextFile text_{5000};
  std::string pagesDirectory_;
  std::vector<std::string> copied_;

  bool export_ = false;
  std::string exportTitle_;
  std::vector<ExportColumn> exportColumns_;
  std::vector<std::optional<Picture>> exportPictures_;  // the columns' pictures, read once
  nuv40::QHLQueue QHL;
  nuv40::QDATQueue QDAT;
  nuv40::OptionQueue Q;
};

// Runs a report procedure: its locals and its progress window (titled
// `progressTitle`) live for the run, and the report runs over them.
template <class Report, class Locals>
void runReport(std::string_view progressTitle) {
  runProcedure([progressTitle] {
    Locals loc;
    ui::Window progress(ui::kProgressWindow);
    progress.setTitle(progressTitle);
    Report report(progress, loc);
    report.Run();
  });
}

}  // namespace velt1::frame
