// The report frame on a small report of the test suite that lists the
// system variables, through the scripted user on both engines: the device
// choice that ends the report, the preview with its export, the page count,
// and "Disco" leaving the printer as it found it.
#include "frame/report_frame.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/nuv40/security_admin.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "platform/report/printer.h"
#include "platform/report/report_definition.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

// The fields are tied to members of the shared VSV buffer rather than to values, because the
// layout is built before any record is read. Each detail line therefore shows the row that the
// buffer holds when the band is printed.
report::ReportDefinition variablesLayout() {
  const qb40::VSVRecord& row = qb40::buffers().VSV;
  report::ReportDefinition def =
      report::reportDefinition("PrbRpt", report::kLetter, {500, 1500, 7500, 8500}, report::Font{});
  // The header band ends at 500 + 600 = 1100, above the detail area that starts at 1500. The value
  // column starts at 3000, where the name column ends, so the two do not overlap.
  def.bands = {report::pageHeader({500, 500, 7500, 600}, {report::fixedText({0, 0, 3000, 167}, "Variables")}),
               report::detail("detail", 200,
                              {report::field({0, 0, 3000, 167}, "@s40", report::bound(row.IDVARIABLE)),
                               report::field({3000, 0, 3000, 167}, "@s40", report::bound(row.VALOR))})};
  return def;
}

// Every system variable, one detail line each, with the preview export.
class PrbRptReport : public frame::ReportFrame {
 public:
  explicit PrbRptReport(ui::Window& progress)
      : ReportFrame("PrbRpt", progress, qb40::managers().VSV, variablesLayout(), "#REPORT#DETAIL") {
    SecureControls({"?Progress:Cancel"});
    const qb40::VSVRecord& row = qb40::buffers().VSV;
    // The export columns use the same two buffer members as the detail band, so the printed line
    // and the export row of one record agree.
    enableExport("Report the VSV", {{"Variable", "@s40", report::bound(row.IDVARIABLE)},
                                    {"Valor", "@s40", report::bound(row.VALOR)}});
  }
  // Both calls read the current record, so they belong together: a record printed without
  // addExportRow would be missing from the export offered in the preview.
  Level TakeRecord() override {
    print("detail");
    addExportRow();
    return Level::Benign;
  }

 protected:
  void OpenTables() override { OpenRelated("VSV"); }
  // The result of key() is dereferenced directly, so the VSV table must have a key of this name.
  void SetFilter() override { process().setKey(*qb40::managers().VSV.table().key("VSVLLAVE")); }
};

// The report is given the progress window by reference, so the window is declared first and
// destroyed last.
void PrbRpt() {
  frame::runProcedure([] {
    ui::Window progress(ui::kProgressWindow);
    progress.setTitle("Generando Reporte...");
    PrbRptReport report(progress);
    report.Run();
  });
}

// Three pages, one per system variable, the second page's file emptied
// after it was written; or, with `noPages`, a report that prints nothing.
class PagesReport : public frame::ReportFrame {
 public:
  PagesReport(ui::Window& progress, bool noPages)
      : ReportFrame("PrbPag", progress, qb40::managers().VSV, pagesLayout(noPages), "#REPORT#DETAIL"),
        noPages_(noPages) {}
  Level TakeRecord() override {
    // Returning before the print leaves both the page and the row count untouched, which is what
    // makes the report empty.
    if (noPages_) return Level::Benign;
    // The detail band ends its page, so the third print is what starts page three. The size check
    // below keeps index 1 valid when fewer page files exist.
    print("detail");
    // The first two pages are written once the third begins.
    if (++rows_ == 3 && pageFiles().size() >= 2) std::filesystem::resize_file(pageFiles()[1], 0);
    return Level::Benign;
  }

 protected:
  void OpenTables() override { OpenRelated("VSV"); }
  void SetFilter() override { process().setKey(*qb40::managers().VSV.table().key("VSVLLAVE")); }

 private:
  // Static because it runs while the base class is being constructed, before noPages_ and rows_
  // exist.
  static report::ReportDefinition pagesLayout(bool noPages) {
    report::ReportDefinition def = variablesLayout();
    // Without this, a run with no detail could still produce a page, and the email test needs a
    // report with none at all.
    def.pageWhenEmpty = !noPages;
    for (report::Band& band : def.bands) {
      if (band.kind == report::BandKind::Detail) band.pageAfter = true;
    }
    return def;
  }
  bool noPages_;
  int rows_ = 0;
};

class ReportFrameTest : public SignedOnTest {
 protected:
  // A failed ASSERT in the base SetUp only leaves that function, so the state is checked here
  // before the database is used.
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Other tests count on exactly these two rows: the export window must offer "2 filas", and the
    // page test adds a third to get three pages.
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('A:Uno', '', 'Numerica', '1'), "
         "('B:Dos', '', 'Alfanumerica', 'dos')");
    // mkdtemp writes the final name over the X characters, so it needs a writable string and not a
    // literal.
    std::string pattern = "/tmp/v1f-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The base name of all output: "Disco" writes to it as it stands, while "MetaFile" adds a page
    // number and ".wmf", or ".pqz" for the index.
    NUV::TMPFILE.set(dir_ + "/salida");
    NUV::DESTINO.set("Impresora");
  }
  // The user is finished first, so that no report is still running when its folder is removed.
  void TearDown() override {
    user_.finish();
    std::filesystem::remove_all(dir_);
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  // The report runs apart from the test, which goes on to play the user. GlobalResponse belongs to
  // the thread that ran the procedure, so it is copied inside the lambda, and response_ means
  // something only after finish().
  void start() {
    user_.start([this] {
      PrbRpt();
      response_ = ui::threadState().GlobalResponse;
    });
    ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
  }

  ui::Response response_ = ui::Response::None;
  std::string dir_;
};

TEST_P(ReportFrameTest, MetaFileNumbersOnlyThePagesThatHoldSomething) {
  exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('C:Tres', '', 'Numerica', '3')");
  // No scripted user is started, so this destination must get through without asking anything.
  NUV::DESTINO.set("MetaFile");
  frame::runProcedure([] {
    ui::Window progress(ui::kProgressWindow);
    PagesReport report(progress, false);
    report.Run();
  });
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/salida001.wmf"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/salida002.wmf"));
  // Three pages are printed and the second is emptied, so page three takes the number 002 and no
  // 003 may remain.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/salida003.wmf"));
  std::vector<std::string> index;
  std::ifstream in(dir_ + "/salida.pqz");
  for (std::string line; std::getline(in, line);) index.push_back(line);
  // The index opens with the text given to the ReportFrame constructor, followed by the kept pages
  // in order.
  EXPECT_EQ(index, (std::vector<std::string>{"#REPORT#DETAIL", dir_ + "/salida001.wmf", dir_ + "/salida002.wmf"}));
  // Every page is counted, the empty one too.
  EXPECT_EQ(scalar("SELECT SUM(PAGINAS) FROM NCP WHERE PROCESO = 'Velt1:PrbPag'"), "3");
}

TEST_P(ReportFrameTest, EmailWithoutPagesWritesAndSendsNothing) {
  NUV::DESTINO.set("Email");
  user_.start([] {
    frame::runProcedure([] {
      ui::Window progress(ui::kProgressWindow);
      PagesReport report(progress, true);
      report.Run();
    });
  });
  ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
  // An address is given so that the missing mail can only come from the missing pages.
  ASSERT_TRUE(user_.type("?NUV:CORREO", "ana@example.com"));
  ASSERT_TRUE(user_.press("?OK"));
  // No page: no page file, no index, and no mail (with no server set, a
  // mail would end in a stop message).
  ASSERT_TRUE(user_.finish());
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_P(ReportFrameTest, CancellingTheDeviceChoiceEndsTheReportSilently) {
  start();
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  // NCP holds the page counts, so an empty table shows that the cancelled report was not counted.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM NCP"), "0");
}

TEST_P(ReportFrameTest, ThePreviewExportsTheRowsTheReportAdded) {
  start();
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow("Vista Previa"));
  EXPECT_EQ(user_.text("?Exportacion"), "Exportacion");
  ASSERT_TRUE(user_.press("?Exportacion"));
  ASSERT_TRUE(user_.waitWindow("Exportar Reporte"));
  EXPECT_EQ(user_.text("?Titulo"), "Report the VSV");
  EXPECT_EQ(user_.text("?Filas"), "2 filas para exportar");
  // The process name is "Velt1:PrbRpt"; the colon becomes an underscore in the file name.
  EXPECT_NE(user_.text("?LOC:ARCHIVO").find("Velt1_PrbRpt"), std::string::npos) << user_.text("?LOC:ARCHIVO");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Cancelar"));
  ASSERT_TRUE(user_.finish());
  // Cancelling the export and leaving the preview without printing still counts as a completed
  // report.
  EXPECT_EQ(response_, ui::Response::Completed);
  // One page, counted once for the user and the report.
  EXPECT_EQ(scalar("SELECT SUM(PAGINAS) FROM NCP WHERE PROCESO = 'Velt1:PrbRpt'"), "1");
}

TEST_P(ReportFrameTest, DiscoLeavesThePreviousDeviceInSavPrinterAndRestoresIt) {
  // A known device is set first, so that the restored setting can be told from the one used during
  // the report.
  report::setPrinterSetting({.device = "previa", .printToFile = false, .fileName = "", .copies = 1});
  NUV::DESTINO.set("Disco");
  start();
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow("Vista Previa"));
  // This is a copy, taken while the preview is open; the later calls see the setting after the
  // report has ended.
  const report::PrinterSetting during = report::printerSetting();
  EXPECT_EQ(during.device, clip(NUV::GENPRINT.get().str()));
  EXPECT_TRUE(during.printToFile);
  EXPECT_EQ(during.fileName, dir_ + "/salida");
  ASSERT_TRUE(user_.press("?Imprimir"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(clip(NUV::SAVPRINTER.get().str()), "previa");
  EXPECT_EQ(report::printerSetting().device, "previa");
  EXPECT_FALSE(report::printerSetting().printToFile);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/salida"));
}

// Parameterised tests run only once they are instantiated, so this line is what puts the suite on
// the engines.
VELT1_ON_BOTH_ENGINES(ReportFrameTest);

}  // namespace
}  // namespace velt1::test
