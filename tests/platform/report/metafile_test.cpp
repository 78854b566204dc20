/*
 * Runs a 100-line sample report through the engine into numbered metafiles and reads them back,
 * once with the project's own reader and once with the external wmf2svg. The tests set the logo
 * and face on the sample report before the shared helper takes its definition and prints it, so
 * each one controls what the pages carry. The last two tests stand apart: one covers paths that
 * cannot be written or read, the other the UTF-8 to Latin-1 conversion that 8-bit metafile text
 * depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/latin1.h"
#include "platform/report/metafile_reader.h"
#include "platform/report/metafile_writer.h"
#include "platform/report/png_page.h"
#include "platform/report/report_engine.h"
#include "platform/report/run_command.h"
#include "report_fixture.h"
#include "temp_dir.h"

namespace velt1::report {
namespace {

using testing::SampleReport;
using testing::TempDir;

// Keeps the order of the records and drops everything but the strings, so a failed check concerns
// wording and not placement.
std::vector<std::string> textsOf(const MetafileContents& contents) {
  std::vector<std::string> out;
  for (const auto& t : contents.texts) out.push_back(t.text);
  return out;
}

// Compares whole strings, not parts of them: a text record must equal the expected text exactly,
// spaces included.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A small PNG, drawn by the report's own PNG output.
std::string makeLogo(const TempDir& dir) {
  // Page measures are thousandths of an inch, so this is 0.2 by 0.1 inch, about 19 by 10 pixels at
  // zoom 1.0.
  Page page{1, 200, 100, {PageBox{{0, 0, 200, 100}, 10, kBlack, rgb(200, 30, 30)}}};
  const std::string path = dir.file("logo.png");
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used in
  // a function that returns a string.
  EXPECT_TRUE(writePng(page, 1.0, path));
  return path;
}

// 100 lines: 39 after the group header on page 1, 40 on page 2, 21 and the
// group footer on page 3.
std::vector<std::string> threePageMetafiles(const TempDir& dir, SampleReport& report) {
  // Declared before the engine that draws into it, so it is destroyed after the engine.
  MetafilePages files(dir.path(), "RptSample");
  ReportEngine engine(report.definition(), files);
  report.printLines(engine, "A", 100);
  // Must come before the file list is read: page 3 holds 21 lines, too few to fill it, and is
  // still open when the printing loop ends.
  EXPECT_EQ(engine.finish(), Level::Benign);
  return files.files();
}

TEST(Metafile, ThreePagesInOrderWithTheirTextsAndPlaceableHeaders) {
  TempDir dir;
  SampleReport report;
  report.logo = makeLogo(dir);
  const auto files = threePageMetafiles(dir, report);
  // Fatal, because the loop below uses the file's index to pick from three expected first lines.
  ASSERT_EQ(files,
            (std::vector<std::string>{dir.file("RptSample0001.wmf"), dir.file("RptSample0002.wmf"),
                                      dir.file("RptSample0003.wmf")}));
  const std::vector<std::string> firstLines = {"L0001", "L0040", "L0080"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const auto contents = readMetafile(files[i]);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->unitsPerInch, 1000);
    // 8500 by 11000 at 1000 units to the inch is 8.5 by 11 inches, a letter page.
    EXPECT_EQ(contents->width, 8500);
    EXPECT_EQ(contents->height, 11000);
    const auto texts = textsOf(*contents);
    EXPECT_TRUE(contains(texts, "Período"));
    EXPECT_TRUE(contains(texts, "Fin de página"));
    // The run of spaces is part of the expected text, since the comparison is exact.
    EXPECT_TRUE(contains(texts, "Pagina    " + std::to_string(i + 1)));
    EXPECT_TRUE(contains(texts, firstLines[i]));
    EXPECT_EQ(contents->images, 1);
    ASSERT_FALSE(contents->faces.empty());
    EXPECT_EQ(contents->faces[0], "Tahoma");
    for (int charset : contents->charsets) EXPECT_EQ(charset, 0) << "ANSI";
  }
  // The group footer is printed after the last line, so it is looked for on the third page alone.
  EXPECT_TRUE(contains(textsOf(*readMetafile(files[2])), "Grupo  100"));
}

// An outside reader of metafiles sees the same texts. It writes the record's
// 8-bit text as it finds it, so "Período" arrives as its Latin-1 bytes.
TEST(Metafile, AnOutsideConverterReadsTheTexts) {
  TempDir dir;
  SampleReport report;
  const auto files = threePageMetafiles(dir, report);
  ASSERT_EQ(files.size(), 3u);
  // Converts the second page, which is why the first detail line looked for is L0040.
  const auto svg =
      runCommand({"wmf2svg", "-o", dir.file("page2.svg"), files[1]}, std::chrono::seconds(20));
  // A converter that cannot be started skips the test; one that starts and then fails is a test
  // failure on the next line.
  if (!svg.started) GTEST_SKIP() << "wmf2svg is not installed";
  ASSERT_TRUE(svg.succeeded()) << svg.errors;
  const std::string text = testing::readAll(dir.file("page2.svg"));
  EXPECT_NE(text.find("L0040"), std::string::npos);
  EXPECT_NE(text.find("Sistema - Tervalon"), std::string::npos);
  EXPECT_NE(text.find("Per\xEDodo"), std::string::npos) << text.substr(0, 4000);
}

TEST(Metafile, MissingLogoAndMissingFaceDoNotStopThePages) {
  TempDir dir;
  SampleReport report;
  report.logo = dir.file("no-such-logo.png");
  report.face = "No Such Face Anywhere";
  const auto files = threePageMetafiles(dir, report);
  ASSERT_EQ(files.size(), 3u);
  const auto contents = readMetafile(files[0]);
  ASSERT_TRUE(contents);
  // The missing logo leaves no image record, and the helper has already checked that the report
  // still finished as Benign.
  EXPECT_EQ(contents->images, 0);
  EXPECT_TRUE(contains(textsOf(*contents), "Período"));
  // The face the report asks for is kept: the reader's machine may have it.
  EXPECT_EQ(contents->faces[0], "No Such Face Anywhere");
}

TEST(Metafile, UnwritablePathFailsWithoutAFile) {
  TempDir dir;
  // An empty page of normal size, so the folder that does not exist is the one reason for the
  // write to fail.
  Page page{1, 8500, 11000, {}};
  EXPECT_FALSE(writeMetafile(page, dir.file("missing-folder/page.wmf")));
  EXPECT_FALSE(readMetafile(dir.file("missing-folder/page.wmf")));
  testing::writeAll(dir.file("not-a-metafile.wmf"), "plain text");
  EXPECT_FALSE(readMetafile(dir.file("not-a-metafile.wmf")));
}

TEST(Latin1, ConvertsWhatLatin1HoldsAndMarksTheRest) {
  struct Case {
    std::string utf8;
    std::string latin1;
  };
  // The ñandú literal is split after \xF1 because a hex escape takes in every hex digit that
  // follows, and the "a" of "and" is one. In the last row each invalid byte becomes its own
  // question mark and conversion goes on with the x.
  const std::vector<Case> cases = {
      {"Período", "Per\xEDodo"},
      {"ñandú AÑO",
       "\xF1"
       "and\xFA A\xD1O"},
      {"plain", "plain"},
      {"\xFF\xFEx", "??x"},  // not UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toLatin1(c.utf8), c.latin1) << c.utf8;
  }
  EXPECT_EQ(fromLatin1(toLatin1("Período ñ Ü")), "Período ñ Ü");
  // Outside Latin-1: something printable in its place, never a dropped line.
  EXPECT_FALSE(toLatin1("€").empty());
}

}  // namespace
}  // namespace velt1::report
