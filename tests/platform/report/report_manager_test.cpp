// A report procedure's run on both engines: a keyed walk laid out into pages
// and page files, a record step that prints its own bands over one driving
// row, the changes OpenReport makes, runs that end cancelled or failed with
// nothing left behind, and the preview as a person uses it.
#include "platform/report/report_manager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "platform/db/ddl.h"
#include "platform/db/literal.h"
#include "platform/db/table_manager.h"
#include "platform/report/run_command.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/scripted_user.h"
#include "platform/ui/thread_state.h"
#include "support/gate.h"
#include "support/database_test.h"
#include "support/scripted_user.h"
#include "temp_dir.h"

// The field CODE is stored in the column COD. Keys and bound controls use the field name, while
// the SQL written by hand in these tests must say COD.
#define VELT1_COLUMNS_RPL(X) \
  X(Int, ID, "", 0)          \
  X(Text, CIA, "", 4)        \
  X(Text, CODE, "COD", 10)   \
  X(Text, GRP, "", 4)        \
  X(Real, QTY, "", 0)

#define VELT1_COLUMNS_RPV(X) \
  X(Int, ID, "", 0)          \
  X(Text, IDVARIABLE, "", 30)

namespace velt1::test {
namespace {

VELT1_RECORD(RPL)
VELT1_RECORD(RPV)

const db::TableDef& rplTable() {
  // Built once, on the first call, and kept until the program ends, so managers and keys can refer
  // to it from whichever thread runs the report.
  static const db::TableDef def =
      db::declareTable<RPLRecord>("RPL", VELT1_TABLE_COLUMNS(RPL), "ID", {{"RPLLLAVE", {"CIA", "CODE"}, true}});
  return def;
}

// The driving table: one row per variable, the report reads one of them.
const db::TableDef& rpvTable() {
  static const db::TableDef def = db::declareTable<RPVRecord>("RPV", VELT1_TABLE_COLUMNS(RPV), "ID", {});
  return def;
}

// Company C1: A0001 … A0025 (three pages of ten lines); C2: B0001 … B0250
// (a run long enough to cancel); C3: five lines in groups G1 (3) and G2 (2).
constexpr int kPageRows = 10;
constexpr int kC1Rows = 25;
// Has to stay above 200: the cancel test presses at row 150 and expects the walk to stop at row
// 200, before its natural end.
constexpr int kC2Rows = 250;

// Zero padding makes text order equal number order, so a walk by key brings A0002 before A0010.
std::string code(char letter, int n) { return fmt::format("{}{:04}", letter, n); }

using report::ReportDefinition;
using report::testing::TempDir;

// Ten lines a page under a header with the page number.
ReportDefinition lineReport(const RPLRecord& row) {
  using namespace report;
  // An area ten bands of 200 high. Group headers, footers and the opening line each take one of
  // the ten places too.
  ReportDefinition def = reportDefinition("RptLines", kLetter, {500, 1500, 7500, 200 * kPageRows},
                                          Font{"DejaVu Sans", 9, kBlack, kWeightNormal});
  // The controls are bound to the fields of row itself, so the caller's record must outlive the
  // report and hold the current row whenever a band is printed.
  def.groups = {breakOn("byGroup", bound(row.GRP))};
  // "detail" names no group, so a run printing it gets pages of codes alone. "line" belongs to
  // byGroup and brings the group's header and footer with it when GRP changes.
  def.bands = {
      pageHeader({500, 300, 7500, 1000}, {fixedText({0, 0, 3000, 200}, "Sistema - Tervalon"),
                                          pageNumber({5000, 0, 2500, 200}, "@pPagina #p", Align::Right)}),
      detail("detail", 200, {field({0, 0, 2000, 180}, "@s10", bound(row.CODE))}),
      groupHeader("groupHead", "byGroup", 200, {field({0, 0, 2000, 180}, "@s4", bound(row.GRP))}),
      detail("line", 200, {field({0, 0, 2000, 180}, "@s10", bound(row.CODE))}, "byGroup"),
      groupFooter("groupFoot", "byGroup", 200,
                  {total({0, 0, 2000, 180}, "@pLineas #p", {}, TotalKind::Count, TotalReset::Group)}),
      detail("opening", 200, {fixedText({0, 0, 3000, 180}, "Lineas de la compania")}),
  };
  return def;
}

// The texts of a page below its header.
std::vector<std::string> bodyTexts(const report::Page& page) {
  std::vector<std::string> texts = report::pageTexts(page);
  std::erase_if(texts, [](const std::string& t) { return t == "Sistema - Tervalon" || t.starts_with("Pagina"); });
  return texts;
}

std::vector<std::string> codes(char letter, int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back(code(letter, n));
  return out;
}

// A report procedure of the tests: a walk over RPL lines, each printed by
// the default record step, unless `step` prints for it.
class LineReport : public report::ReportManager {
 public:
  using Step = std::function<Level(LineReport&)>;

  // row is the record the bands show, which need not be the one view reads into: the test with one
  // driving row passes a second manager's record here.
  LineReport(ui::Window& progress, db::TableManager& view, const RPLRecord& row, Step step = {})
      : ReportManager(progress, view, lineReport(row)), step_(std::move(step)) {}

  Level OpenReport() override {
    // A hook replaces the default step whole. If it wants the default too, it must call
    // r.ReportManager::OpenReport() by its full name; plain r.OpenReport() would come back to the
    // hook without end.
    if (openReport) return openReport(*this);
    return ReportManager::OpenReport();
  }
  Level TakeRecord() override {
    // Counted before the step runs, so a step sees the number of its own row, starting at 1, and a
    // row whose step fails is counted too.
    ++records;
    return step_ ? step_(*this) : ReportManager::TakeRecord();
  }

  std::function<Level(LineReport&)> openReport;
  int records = 0;

 private:
  Step step_;
};

// A walk over one company's lines, by key.
void companyRange(LineReport& report, RPLRecord& row, const char* company) {
  row.CIA = company;
  // The 1 fixes the first of the key's two parts, CIA, which leaves the company's rows in CODE
  // order.
  report.process().setKey(*rplTable().key("RPLLLAVE"), db::Direction::Forward, 1);
}


// Prints to a file of the test's own while alive, then puts the process's
// printer setting back.
class PrintToFile {
 public:
  // The old setting is taken in the initializer list, before the body replaces it; the setting
  // belongs to the whole process and would otherwise leak into later tests.
  explicit PrintToFile(std::string file) : saved_(report::printerSetting()), file_(std::move(file)) {
    report::setPrinterSetting({"", true, file_, 1});
  }
  ~PrintToFile() { report::setPrinterSetting(saved_); }
  const std::string& file() const { return file_; }

 private:
  report::PrinterSetting saved_;
  std::string file_;
};

int pdfPages(const std::string& path) {
  // The match points into info.output, so the output has to stay in a named variable until the
  // number is read. Without a Pages line the result is -1, which no expected count equals.
  const auto info = report::runCommand({"pdfinfo", path}, std::chrono::seconds(20));
  std::smatch m;
  return std::regex_search(info.output, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) out.push_back(entry.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The title is how the scripted user finds the window, so procedure and test both take it from
// here.
constexpr std::string_view kProgressTitle = "Generando Reporte...";

class ReportManagerTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
    // here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto* table : {&rplTable(), &rpvTable()}) {
      for (const std::string& sql : db::createTableSql(*table, conn_->dialect())) exec(sql);
    }
    seed();
  }

  void TearDown() override {
    // Opened first, so that a thread still waiting at the gate is let go before the base class
    // tears down.
    pause_.open();
    DatabaseTest::TearDown();
  }

  void seed() {
    std::string sql = "INSERT INTO RPL (CIA, COD, GRP, QTY) VALUES ";
    std::vector<db::Value> params;
    const auto add = [&](const char* company, const std::string& text, const char* group) {
      // The parameters so far number the next ones: the first row takes $1 to $4, the second $5 to
      // $8. An empty list also marks the first row, which gets no comma.
      if (!params.empty()) sql += ", ";
      sql += fmt::format("(${}, ${}, ${}, ${})", params.size() + 1, params.size() + 2, params.size() + 3,
                         params.size() + 4);
      params.emplace_back(std::string(company));
      params.emplace_back(text);
      params.emplace_back(std::string(group));
      params.emplace_back(1.5);
    };
    for (int i = 1; i <= kC1Rows; ++i) add("C1", code('A', i), "G1");
    for (int i = 1; i <= kC2Rows; ++i) add("C2", code('B', i), "G1");
    for (int i = 1; i <= 5; ++i) add("C3", code('C', i), i <= 3 ? "G1" : "G2");
    const db::DbError error = conn_->execute(sql, params);
    ASSERT_TRUE(error.ok()) << error.fileError;
    // More than one row, so the driving-row test shows that its condition picked one.
    for (const char* name : {"Rpt:Fin", "Rpt:Logo", "Otra"}) {
      exec("INSERT INTO RPV (IDVARIABLE) VALUES (" + db::sqlLiteral(name) + ")");
    }
  }

  void waitForThePerson() { test::waitForThePerson(user_); }

  TempDir dir_;
  Gate pause_;
  // Declared last and so destroyed first, since the procedure it runs uses the gate and the
  // folder.
  ui::ScriptedUser user_{failTest()};
};

TEST_P(ReportManagerTest, AKeyedWalkPrintsItsRowsOnPagesInOrderAndWritesTheirPageFiles) {
  RPLRecord row;
  db::TableManager view(rplTable(), &row);
  ui::Window progress(ui::kProgressWindow);
  LineReport report(progress, view, row);
  companyRange(report, row, "C1");
  report.setPageFiles(dir_.path(), "RptLines");
  report.skipPreview = true;
  EXPECT_EQ(report.Run(), ui::Response::Completed);
  EXPECT_EQ(ui::threadState().GlobalResponse, ui::Response::Completed);

  EXPECT_EQ(report.outcome(), ui::ProcessOutcome::Completed) << report.error().fileError;
  EXPECT_EQ(report.records, kC1Rows);
  const auto& pages = report.pages();
  ASSERT_EQ(pages.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p + 1);
    EXPECT_EQ(pages[p].number, p + 1);
    // Page 3 runs from 2 * 10 + 1 = 21 to min(25, 30) = 25, a page of five.
    EXPECT_EQ(bodyTexts(pages[p]), codes('A', p * kPageRows + 1, std::min(kC1Rows, (p + 1) * kPageRows)));
    const auto texts = report::pageTexts(pages[p]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), fmt::format("Pagina {}", p + 1)), texts.end());
  }
  // The listing is sorted by name, so equality also shows that page files sort in page order and
  // that nothing else was left in the folder.
  EXPECT_EQ(report.pageFiles(), filesIn(dir_.path())) << "one file a page, in page order";
  ASSERT_EQ(report.pageFiles().size(), 3u);
  EXPECT_FALSE(report.printed()) << "nothing asked to print";
}

TEST_P(ReportManagerTest, ARecordStepOverOneDrivingRowPrintsItsOwnBands) {
  RPVRecord variable;
  db::TableManager view(rpvTable(), &variable);
  RPLRecord line;
  db::TableManager lines(rplTable(), &line);
  std::vector<std::string> drivenBy;
  ui::Window progress(ui::kProgressWindow);
  // view drives the run over RPV, while the report's bands are bound to line, which the step fills
  // through the second manager.
  LineReport report(progress, view, line, [&](LineReport& r) {
    drivenBy.push_back(variable.IDVARIABLE.str());
    if (lines.sql("SELECT * FROM RPL WHERE CIA = " + db::sqlLiteral("C3") + " ORDER BY COD") != Level::Benign) {
      return r.process().fail(lines.lastError().fileError);
    }
    r.print("opening");
    while (lines.next() == Level::Benign) r.print("line");
    return Level::Benign;
  });
  report.setDrivingRow("UPPER(RPV:IDVARIABLE) = " + upper(db::sqlLiteral("Rpt:Logo")));
  report.skipPreview = true;
  report.Run();

  EXPECT_EQ(report.outcome(), ui::ProcessOutcome::Completed) << report.error().fileError;
  EXPECT_EQ(drivenBy, std::vector<std::string>{"Rpt:Logo"}) << "the record step runs once, on the driving row";
  // Opening, two group headers, five lines and two footers are exactly ten bands; one more would
  // start a second page.
  ASSERT_EQ(report.pages().size(), 1u);
  EXPECT_EQ(bodyTexts(report.pages()[0]),
            (std::vector<std::string>{"Lineas de la compania", "G1", code('C', 1), code('C', 2), code('C', 3),
                                      "Lineas 3", "G2", code('C', 4), code('C', 5), "Lineas 2"}));
}

TEST_P(ReportManagerTest, WhatOpenReportChangesHoldsForEveryPage) {
  RPLRecord row;
  db::TableManager view(rplTable(), &row);
  ui::Window progress(ui::kProgressWindow);
  LineReport report(progress, view, row);
  companyRange(report, row, "C1");
  report.skipPreview = true;
  report.openReport = [](LineReport& r) {
    // The changes go in before the default OpenReport runs. The area keeps its height of ten
    // lines, so the sideways paper still gives three pages.
    r.definition().landscape = true;
    report::applyFont(r.definition(), report::Font{"DejaVu Serif", 11, report::kBlack, report::kWeightBold});
    return r.ReportManager::OpenReport();
  };
  report.Run();
  ASSERT_EQ(report.pages().size(), 3u);
  for (const report::Page& page : report.pages()) {
    EXPECT_EQ(page.width, 11000);
    EXPECT_EQ(page.height, 8500);
    for (const report::PageItem& item : page.items) {
      if (const auto* text = std::get_if<report::PageText>(&item)) {
        EXPECT_EQ(text->font.face, "DejaVu Serif");
      }
    }
  }
}

TEST_P(ReportManagerTest, ARunThatFailsOrIsRefusedLeavesNoPagesAndPrintsNothing) {
  struct Case {
    const char* name;
    std::function<void(LineReport&, RPLRecord&)> plan;
    ui::ProcessOutcome outcome;
    int records;
    std::string error;  // found in the error's text or engine message
  };
  const Case cases[] = {
      {"a failed read",
       [](LineReport& r, RPLRecord&) { r.process().setSql("SELECT * FROM RPL WHERE NOCOLUMNA = 1"); },
       ui::ProcessOutcome::Failed, 0, "NOCOLUMNA"},
      {"a record step that fails on the second page",
       [](LineReport& r, RPLRecord& row) { companyRange(r, row, "C1"); },
       ui::ProcessOutcome::Failed, 12, "Articulo sin costo"},
      {"OpenReport refuses",
       [](LineReport& r, RPLRecord& row) {
         companyRange(r, row, "C1");
         r.openReport = [](LineReport&) { return Level::Fatal; };
       },
       ui::ProcessOutcome::Cancelled, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    PrintToFile printer(folder.file("salida.pdf"));
    RPLRecord row;
    db::TableManager view(rplTable(), &row);
    ui::Window progress(ui::kProgressWindow);
    LineReport report(progress, view, row, [](LineReport& r) {
      // Shared by the three cases, but only the second gets as far as row 12. Rows 11 to 20 are
      // page 2, so by then page 1 is complete.
      if (r.records == 12) return r.process().fail("Articulo sin costo");
      return r.ReportManager::TakeRecord();
    });
    c.plan(report, row);
    report.setPageFiles(folder.path(), "RptLines");
    report.skipPreview = true;
    // Printing is asked for, so a run that wrongly went on would leave a file and show up in the
    // checks below.
    report.printWithoutPreview = true;
    EXPECT_EQ(report.Run(), ui::Response::Cancelled);
    EXPECT_EQ(report.outcome(), c.outcome);
    EXPECT_EQ(report.records, c.records);
    // Which field carries the reason depends on the kind of failure, and a database may repeat a
    // column name in another case, so both fields are joined and compared in upper case.
    const std::string reason = report.error().text + " " + report.error().fileError;
    EXPECT_NE(upper(reason).find(upper(c.error)), std::string::npos) << reason;
    EXPECT_TRUE(report.pages().empty());
    EXPECT_TRUE(report.pageFiles().empty());
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{}) << "the pages written before the failure go";
    EXPECT_FALSE(report.printed());
  }
}

TEST_P(ReportManagerTest, CancelInTheProgressWindowEndsTheRunWithNothingPrinted) {
  PrintToFile printer(dir_.file("salida.pdf"));
  const std::string pageFolder = dir_.file("paginas");
  std::filesystem::create_directory(pageFolder);
  // Start values that differ from the expected ones, so results that were never stored fail the
  // checks.
  ui::ProcessOutcome outcome = ui::ProcessOutcome::Completed;
  int records = 0;
  std::size_t pages = 99;
  std::size_t pageFiles = 99;
  ui::Response response = ui::Response::None;
  // The press lands between rows 150 and 151: after the yield at row 100,
  // before the one at row 200.
  user_.start([&] {
    RPLRecord row;
    db::TableManager view(rplTable(), &row);
    ui::Window progress(ui::kProgressWindow);
    progress.setTitle(kProgressTitle);
    LineReport report(progress, view, row, [this](LineReport& r) {
      // The gate tells the test that row 150 is reached; the procedure then holds still here until
      // the press is made, so timing cannot move it to another row.
      if (r.records == 150) {
        pause_.open();
        waitForThePerson();
      }
      return r.ReportManager::TakeRecord();
    });
    companyRange(report, row, "C2");
    report.setPageFiles(pageFolder, "RptLines");
    report.printWithoutPreview = true;
    report.Run();
    // The report ends with this lambda and GlobalResponse belongs to the procedure's thread, so
    // what the checks need is copied out here.
    outcome = report.outcome();
    records = report.records;
    pages = report.pages().size();
    pageFiles = report.pageFiles().size();
    response = ui::threadState().GlobalResponse;
  });
  ASSERT_TRUE(user_.waitWindow(kProgressTitle));
  pause_.wait();
  ASSERT_TRUE(user_.press(ui::kProgressCancel));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome, ui::ProcessOutcome::Cancelled);
  EXPECT_EQ(response, ui::Response::Cancelled);
  EXPECT_EQ(records, 200) << "the walk stops at the next yield";
  EXPECT_EQ(pages, 0u);
  EXPECT_EQ(pageFiles, 0u);
  EXPECT_EQ(filesIn(pageFolder), std::vector<std::string>{}) << "the pages written before the cancel go";
  EXPECT_FALSE(std::filesystem::exists(printer.file()));
}

TEST_P(ReportManagerTest, ThePreviewShowsThePagesAndOnlyImprimirPrintsThem) {
  struct Case {
    const char* name;
    bool skipPreview;
    const char* press;  // in the preview; none when it is skipped
    int printedPages;   // 0: no file
  };
  const Case cases[] = {
      {"Salir", false, "?Cancelar", 0},
      {"Imprimir", false, "?Imprimir", 3},
      {"preview skipped, printing asked", true, nullptr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    PrintToFile printer(folder.file("salida.pdf"));
    ui::ScriptedUser user(failTest());
    bool printed = !c.printedPages;
    ui::Response response = ui::Response::None;
    user.start([&] {
      RPLRecord row;
      db::TableManager view(rplTable(), &row);
      ui::Window progress(ui::kProgressWindow);
      progress.setTitle(kProgressTitle);
      LineReport report(progress, view, row);
      companyRange(report, row, "C1");
      report.skipPreview = c.skipPreview;
      // Set in every case: with Salir no file may appear, so the flag counts only when the preview
      // is skipped.
      report.printWithoutPreview = true;
      response = report.Run();
      printed = report.printed();
    });
    if (c.press != nullptr) {
      ASSERT_TRUE(user.waitWindow("Vista Previa"));
      EXPECT_EQ(user.text("?Pagina"), "Pagina 1 de 3");
      ASSERT_TRUE(user.press("?Siguiente"));
      EXPECT_EQ(user.text("?Pagina"), "Pagina 2 de 3");
      ASSERT_TRUE(user.press(c.press));
    }
    ASSERT_TRUE(user.finish());
    // Leaving the preview through Salir is not a cancel: the pages were completed.
    EXPECT_EQ(response, ui::Response::Completed);
    EXPECT_EQ(printed, c.printedPages > 0);
    if (c.printedPages == 0) {
      EXPECT_FALSE(std::filesystem::exists(printer.file()));
    } else {
      EXPECT_EQ(pdfPages(printer.file()), c.printedPages);
    }
  }
}

TEST_P(ReportManagerTest, APrintThatFailsAfterImprimirIsTold) {
  // No folder can be created under /proc, not even by root, so the print fails whatever rights the
  // test runs with.
  PrintToFile printer("/proc/velt1-no-such-folder/salida.pdf");
  ui::ScriptedUser user(failTest());
  bool printed = true;
  user.start([&] {
    RPLRecord row;
    db::TableManager view(rplTable(), &row);
    ui::Window progress(ui::kProgressWindow);
    progress.setTitle(kProgressTitle);
    LineReport report(progress, view, row);
    companyRange(report, row, "C1");
    report.Run();
    printed = report.printed();
  });
  ASSERT_TRUE(user.waitWindow("Vista Previa"));
  ASSERT_TRUE(user.press("?Imprimir"));
  const auto seen = user.waitMessage();
  ASSERT_TRUE(seen);
  // Only the first line is fixed; what follows it may carry the reason and is not compared.
  EXPECT_EQ(seen->text.substr(0, seen->text.find('\n')), "No se pudo imprimir el reporte");
  EXPECT_EQ(seen->caption, "Imprimir");
  EXPECT_EQ(seen->icon, ui::Icon::Stop);
  ASSERT_TRUE(user.answer(ui::kButtonOk));
  ASSERT_TRUE(user.finish());
  EXPECT_FALSE(printed);
}

// TEST_P bodies run only once instantiated; this is what makes each test run on both databases.
VELT1_ON_BOTH_ENGINES(ReportManagerTest);

}  // namespace
}  // namespace velt1::test
