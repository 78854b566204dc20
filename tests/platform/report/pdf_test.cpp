#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/font_match.h"
#include "platform/report/pdf_document.h"
#include "platform/report/png_page.h"
#include "platform/report/report_engine.h"
#include "platform/report/run_command.h"
#include "report_fixture.h"
#include "temp_dir.h"

namespace velt1::report {
namespace {

using testing::SampleReport;
using testing::TempDir;

// One limit for each tool run, so a tool that hangs ends in a failure and does not block the
// suite.
constexpr auto kToolTimeout = std::chrono::seconds(30);

// A failed run is recorded with the tool's error text, yet the output is still returned, so
// callers must cope with an empty string.
std::string tool(const std::vector<std::string>& argv) {
  const CommandResult r = runCommand(argv, kToolTimeout);
  EXPECT_TRUE(r.succeeded()) << argv[0] << ": " << r.errors;
  return r.output;
}

int pdfPages(const std::string& path) {
  std::smatch m;
  // Kept in a named variable because the match results hold iterators into this string; searching
  // a temporary would leave them dangling.
  const std::string info = tool({"pdfinfo", path});
  // Returns -1 when no page count is found, which differs from any expected count and avoids
  // calling stoi on an empty match.
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The text of each page, as pdftotext separates them with form feeds.
std::vector<std::string> pdfPageTexts(const std::string& path) {
  std::vector<std::string> pages;
  // The final "-" sends the text to standard output, where the wrapper captures it, and "-layout"
  // keeps the words of a printed line together.
  std::stringstream all(tool({"pdftotext", "-layout", path, "-"}));
  for (std::string page; std::getline(all, page, '\f');) pages.push_back(page);
  // Drops a last piece holding nothing but spaces and newlines: "a\fb\f\n" splits into "a", "b"
  // and "\n", and gives two pages. A blank last page would be dropped in the same way.
  if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos)
    pages.pop_back();
  return pages;
}

// pdfimages lists one row per image drawn, under two lines of headings.
int pdfImages(const std::string& path) {
  std::stringstream list(tool({"pdfimages", "-list", path}));
  int lines = 0;
  for (std::string line; std::getline(list, line);) ++lines;
  // Three images give five lines, so 3. No output at all gives -2, which cannot pass for a
  // document without images.
  return lines - 2;
}

void skipWithoutPoppler() {
  if (!runCommand({"pdfinfo", "-v"}, kToolTimeout).started)
    GTEST_SKIP() << "poppler-utils is not installed";
}

std::string makeLogo(const TempDir& dir) {
  Page page{1, 200, 100, {PageBox{{0, 0, 200, 100}, 10, kBlack, rgb(20, 20, 200)}}};
  const std::string path = dir.file("logo.png");
  EXPECT_TRUE(writePng(page, 1.0, path));
  return path;
}

std::string threePagePdf(const TempDir& dir, SampleReport& report) {
  const std::string path = dir.file("report.pdf");
  // The document and the engine are local, so both are destroyed before a caller opens the
  // returned path.
  PdfDocument pdf(path);
  ReportEngine engine(report.definition(), pdf);
  report.printLines(engine, "A", 100);
  EXPECT_EQ(engine.finish(), Level::Benign);
  EXPECT_EQ(pdf.pages(), 3);
  return path;
}

TEST(Pdf, ThreePageReportReadsBackPageByPage) {
  skipWithoutPoppler();
  TempDir dir;
  SampleReport report;
  report.logo = makeLogo(dir);
  const std::string path = threePagePdf(dir, report);
  EXPECT_EQ(pdfPages(path), 3);
  const auto pages = pdfPageTexts(path);
  // Fatal, because the loop and the check after it index the pages directly.
  ASSERT_EQ(pages.size(), 3u);
  const std::vector<std::string> firstLines = {"L0001", "L0040", "L0080"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_NE(pages[i].find("Período"), std::string::npos);
    EXPECT_NE(pages[i].find("Fin de página"), std::string::npos);
    // Accepts any number of spaces before the page number, since the layout text sets its own
    // spacing between words.
    EXPECT_TRUE(std::regex_search(pages[i], std::regex("Pagina +" + std::to_string(i + 1))));
    EXPECT_NE(pages[i].find(firstLines[i]), std::string::npos);
  }
  EXPECT_EQ(pages[0].find("L0040"), std::string::npos);
  EXPECT_EQ(pdfImages(path), 3);  // the logo on each page
  // PDF points are 1/72 inch: 8.5 x 72 = 612 and 11 x 72 = 792.
  EXPECT_NE(tool({"pdfinfo", path}).find("612 x 792 pts"), std::string::npos);
}

TEST(Pdf, MissingFaceAndMissingLogoStillGiveTheWholeReport) {
  skipWithoutPoppler();
  TempDir dir;
  SampleReport report;
  report.face = "No Such Face Anywhere";
  report.logo = dir.file("missing-logo.png");
  const std::string path = threePagePdf(dir, report);
  EXPECT_EQ(pdfPages(path), 3);
  const auto pages = pdfPageTexts(path);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[2].find("Período"), std::string::npos);
  EXPECT_EQ(pdfImages(path), 0);
  // An installed face stood in, and it is embedded.
  const std::string fonts = tool({"pdffonts", path});
  const std::string family = installedFace("No Such Face Anywhere");
  EXPECT_FALSE(isFaceInstalled("No Such Face Anywhere"));
  std::string compact = family;
  // Fonts inside a PDF carry names without spaces, so "DejaVu Sans" has to be looked for as
  // "DejaVuSans". A substring search also allows for the prefix put before the name of an embedded
  // subset.
  std::erase(compact, ' ');
  EXPECT_NE(fonts.find(compact), std::string::npos) << fonts;
}

TEST(Pdf, CopiesRepeatTheWholeDocumentAndLandscapeTurnsThePaper) {
  skipWithoutPoppler();
  TempDir dir;
  SampleReport report;
  // A copy, so that landscape can be switched on before the engine is built from it.
  ReportDefinition def = report.definition();
  def.landscape = true;
  PageList pages;
  ReportEngine engine(def, pages);
  report.printLines(engine, "A", 10);
  // Ends the page by hand: 10 lines and 10 more would otherwise fit on one, and the copies test
  // needs a document of two pages.
  engine.endPage();
  report.printLines(engine, "B", 10);
  engine.finish();
  ASSERT_EQ(pages.pages().size(), 2u);
  const std::string path = dir.file("copies.pdf");
  // Three copies of two pages make the six pages checked below, and index 2 is then the first page
  // of the second copy.
  ASSERT_TRUE(writePdf(pages.pages(), path, 3));
  EXPECT_EQ(pdfPages(path), 6);
  const auto texts = pdfPageTexts(path);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_NE(texts[2].find("L0001"), std::string::npos);  // the second copy starts over
  // The letter page's width and height change places: 11 x 72 = 792 by 8.5 x 72 = 612.
  EXPECT_NE(tool({"pdfinfo", path}).find("792 x 612 pts"), std::string::npos);
}

TEST(Pdf, UnwritableFileFailsTheReport) {
  TempDir dir;
  SampleReport report;
  PdfDocument pdf(dir.file("no-folder/report.pdf"));
  ReportEngine engine(report.definition(), pdf);
  report.printLines(engine, "A", 3);
  // The bad path is reported through the level finish() returns, so a caller has to look at it to
  // learn that no report was written.
  EXPECT_EQ(engine.finish(), Level::Fatal);
}

TEST(FontMatch, EveryFaceHasAnInstalledStandIn) {
  // The empty name is included: it too must yield a face that can be drawn with.
  for (const char* face : {"DejaVu Sans", "Tahoma", "Arial", "No Such Face Anywhere", ""}) {
    EXPECT_FALSE(installedFace(face).empty()) << face;
  }
  EXPECT_TRUE(isFaceInstalled("DejaVu Sans"));
  // Face names match without regard to case. Both positive checks need DejaVu Sans on the machine.
  EXPECT_TRUE(isFaceInstalled("dejavu sans"));
  EXPECT_FALSE(isFaceInstalled("No Such Face Anywhere"));
}

}  // namespace
}  // namespace velt1::report
