/*
 * Drives a ReportEngine with small report definitions and checks the pages it leaves behind: band
 * order, page breaks, totals, group breaks and page geometry. A typical test builds a definition,
 * pairs an engine with a PageList, sets the variables its controls are bound to, prints bands by
 * name and calls finish before it reads the pages. Controls read those variables live, so they
 * must outlive the printing. The checks pick a page's texts by prefix or position, so a control
 * added to a band can break them.
 */
#include "platform/report/report_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report_fixture.h"

namespace velt1::report {
namespace {

using testing::kLinesPerPage;
using testing::SampleReport;

std::vector<std::string> textsStartingWith(const Page& page, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& text : pageTexts(page))
    if (text.rfind(prefix, 0) == 0) out.push_back(text);
  return out;
}

std::vector<std::string> allTexts(const std::vector<Page>& pages, std::string_view prefix) {
  std::vector<std::string> out;
  for (const Page& page : pages) {
    auto texts = textsStartingWith(page, prefix);
    out.insert(out.end(), texts.begin(), texts.end());
  }
  return out;
}

// The footer of each group, as [group, its count, the running count, its sum].
std::vector<std::vector<std::string>> groupFooters(const std::vector<Page>& pages) {
  std::vector<std::vector<std::string>> out;
  for (const Page& page : pages) {
    const auto texts = pageTexts(page);
    // A hit reads one text before it and two after, so the loop starts at 1 and stops two short of
    // the end. Writing i + 2 on the left keeps the unsigned size from wrapping on a nearly empty
    // page. The four texts must stay neighbours, in the order of the sample's footer controls.
    for (std::size_t i = 1; i + 2 < texts.size(); ++i)
      if (texts[i].rfind("Grupo", 0) == 0)
        out.push_back({texts[i - 1], texts[i], texts[i + 1], texts[i + 2]});
  }
  return out;
}

TEST(ReportEngine, GroupTotalsResetAtEachBreakWhileRunningTotalsGoOn) {
  SampleReport report;
  PageList pages;
  ReportEngine engine(report.definition(), pages);
  report.printLines(engine, "A", 10);
  // printLines stores "B" in the bound variable before it prints, so the footer of A is laid out
  // when the variable has already moved on. The footer of B has no later line to trigger it and
  // comes from finish.
  report.printLines(engine, "B", 20);
  ASSERT_EQ(engine.finish(), Level::Benign);

  const auto footers = groupFooters(pages.pages());
  ASSERT_EQ(footers.size(), 2u);
  // The footer shows its own group, not the value that broke it.
  EXPECT_EQ(footers[0], (std::vector<std::string>{"A", "Grupo   10", "Total   10", "Suma     55"}));
  // 11 + ... + 30 = 410
  EXPECT_EQ(footers[1], (std::vector<std::string>{"B", "Grupo   20", "Total   30", "Suma    410"}));
}

TEST(ReportEngine, GroupHeaderComesBeforeItsLinesAndFooterAfter) {
  SampleReport report;
  PageList pages;
  ReportEngine engine(report.definition(), pages);
  report.printLines(engine, "A", 2);
  report.printLines(engine, "B", 1);
  engine.finish();
  ASSERT_EQ(pages.pages().size(), 1u);
  std::vector<std::string> flow;
  // The filter drops header texts, amounts and the footer's other totals. Each group value shows
  // twice, once from the group header and once from the footer's first field.
  for (const std::string& t : pageTexts(pages.pages()[0]))
    if (t == "A" || t == "B" || t.rfind("L", 0) == 0 || t.rfind("Grupo", 0) == 0) flow.push_back(t);
  EXPECT_EQ(flow, (std::vector<std::string>{"A", "L0001", "L0002", "A", "Grupo    2", "B", "L0003",
                                            "B", "Grupo    1"}));
}

TEST(ReportEngine, FullAreaStartsANewPageWithHeaderFooterAndNumber) {
  SampleReport report;
  PageList pages;
  ReportEngine engine(report.definition(), pages);
  // One group header, lines, and the footer: 1 + 100 + 1 bands of one height.
  report.printLines(engine, "A", 100);
  engine.finish();

  const auto& p = pages.pages();
  // 102 bands of 200 in an area 8000 high make 40 + 40 + 22. The loop below indexes three pages,
  // so a wrong count must stop the test here.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(engine.pagesDone(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[i].number, i + 1);
    EXPECT_EQ(textsStartingWith(p[i], "Pagina"),
              std::vector<std::string>{"Pagina    " + std::to_string(i + 1)});
    EXPECT_EQ(textsStartingWith(p[i], "Período").size(), 1u) << "page " << i + 1;
    EXPECT_EQ(textsStartingWith(p[i], "Fin de página").size(), 1u) << "page " << i + 1;
  }
  EXPECT_EQ(textsStartingWith(p[0], "L").size(), kLinesPerPage - 1u);  // after the group header
  EXPECT_EQ(textsStartingWith(p[1], "L").size(), kLinesPerPage + 0u);
  // 100 - 80 + 1 = 21: the line the group header pushed off page 1 ends up here, and the group
  // footer follows as the 22nd band.
  EXPECT_EQ(textsStartingWith(p[2], "L").size(), 100u - 2 * kLinesPerPage + 1);
  // The group spans the pages: one header, one footer, on the last page.
  EXPECT_EQ(groupFooters(p).size(), 1u);
  EXPECT_TRUE(textsStartingWith(p[2], "Grupo").size() == 1);
  const auto lines = allTexts(p, "L");
  ASSERT_EQ(lines.size(), 100u);
  // Zero-padded numbers sort as text in the order they were printed, so this finds lines swapped
  // across a page break.
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

TEST(ReportEngine, FlowingBandsStayInsideTheReportArea) {
  SampleReport report;
  PageList pages;
  const ReportDefinition def = report.definition();
  ReportEngine engine(def, pages);
  report.printLines(engine, "A", 95);
  engine.finish();
  for (const Page& page : pages.pages())
    for (const PageItem& item : page.items) {
      const auto* text = std::get_if<PageText>(&item);
      if (text == nullptr || text->text.rfind("L", 0) != 0) continue;
      EXPECT_GE(text->box.y, def.area.y);
      // The field sits at the top of its band, so y plus the band height is the band's bottom
      // edge. The last line of a full page starts at 9300 and ends exactly at the limit, 9500.
      EXPECT_LE(text->box.y + testing::kDetailHeight, def.area.y + def.area.height);
    }
}

TEST(ReportEngine, PageAfterAGroupFooterStartsEachGroupOnItsOwnPage) {
  SampleReport report;
  ReportDefinition def = report.definition();
  findBand(def, "groupFooter")->pageAfter = true;
  PageList pages;
  ReportEngine engine(def, pages);
  report.printLines(engine, "A", 3);
  // The first B line prints A's footer, and the break after it puts B's header on page 2. After
  // the last footer no band follows, so the break due then opens nothing.
  report.printLines(engine, "B", 3);
  engine.finish();
  // No empty page after the last group.
  ASSERT_EQ(pages.pages().size(), 2u);
  EXPECT_EQ(textsStartingWith(pages.pages()[1], "L"),
            (std::vector<std::string>{"L0004", "L0005", "L0006"}));
}

TEST(ReportEngine, EndPageBreaksBeforeTheNextBandOnly) {
  SampleReport report;
  ReportDefinition def = report.definition();
  // Without a group the detail has no footer for finish to print. A footer after the second
  // endPage would open a third page.
  findBand(def, "detail")->group.clear();
  PageList pages;
  ReportEngine engine(def, pages);
  report.printLines(engine, "A", 1);
  engine.endPage();
  report.printLines(engine, "A", 1);
  engine.endPage();
  engine.finish();
  ASSERT_EQ(pages.pages().size(), 2u);
  EXPECT_EQ(textsStartingWith(pages.pages()[1], "L"), std::vector<std::string>{"L0002"});
}

TEST(ReportEngine, EmptyReportHasItsHeaderPageUnlessItAsksForNone) {
  for (const bool pageWhenEmpty : {true, false}) {
    SampleReport report;
    ReportDefinition def = report.definition();
    def.pageWhenEmpty = pageWhenEmpty;
    PageList pages;
    ReportEngine engine(def, pages);
    EXPECT_EQ(engine.finish(), Level::Benign);
    ASSERT_EQ(pages.pages().size(), pageWhenEmpty ? 1u : 0u);
    if (pageWhenEmpty) {
      EXPECT_EQ(textsStartingWith(pages.pages()[0], "Sistema").size(), 1u);
      EXPECT_TRUE(textsStartingWith(pages.pages()[0], "L").empty());
    }
  }
}

TEST(ReportEngine, PageTotalsResetEachPageAndReportTotalsRun) {
  double amount = 0;
  // The area holds three details of 100, so seven lines split into 1 to 3, 4 to 6 and 7. Page sums
  // are 6, 15 and 7, the running sum 6, 21 and 28.
  ReportDefinition def = reportDefinition("totals", kLetter, {0, 0, 8000, 300}, Font{});
  def.bands = {
      detail("detail", 100, {field({0, 0, 100, 100}, "@n4", bound(amount))}),
      pageFooter({0, 10000, 8000, 300}, {total({0, 0, 100, 100}, "@pPage <<#p", bound(amount),
                                               TotalKind::Sum, TotalReset::Page),
                                         total({0, 100, 100, 100}, "@pRun <<#p", bound(amount),
                                               TotalKind::Sum, TotalReset::Report),
                                         total({0, 200, 100, 100}, "@pAvg <<#p", bound(amount),
                                               TotalKind::Average, TotalReset::Page)}),
  };
  PageList pages;
  ReportEngine engine(def, pages);
  for (int i = 1; i <= 7; ++i) {
    amount = i;
    // The fourth call finds the area full while amount is already 4; the footer of page 1 must
    // still show 6, so the new line counts only after the break.
    engine.print("detail");
  }
  engine.finish();
  ASSERT_EQ(pages.pages().size(), 3u);
  const std::vector<std::vector<std::string>> expected = {{"Page   6", "Run   6", "Avg   2"},
                                                          {"Page  15", "Run  21", "Avg   5"},
                                                          {"Page   7", "Run  28", "Avg   7"}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto texts = pageTexts(pages.pages()[i]);
    texts.erase(texts.begin(), texts.end() - 3);
    EXPECT_EQ(texts, expected[i]) << "page " << i + 1;
  }
}

TEST(ReportEngine, NestedGroupsCloseInnermostFirst) {
  std::string outer, inner;
  ReportDefinition def = reportDefinition("nested", kLetter, {0, 0, 8000, 9000}, Font{});
  def.groups = {breakOn("outer", bound(outer)), breakOn("inner", bound(inner), "outer")};
  auto text = [](const char* t) { return std::vector<Control>{fixedText({0, 0, 100, 100}, t)}; };
  def.bands = {groupHeader("oh", "outer", 100, text("+O")),
               groupHeader("ih", "inner", 100, text("+I")), detail("d", 100, text("d"), "inner"),
               groupFooter("if", "inner", 100, text("-I")),
               groupFooter("of", "outer", 100, text("-O"))};
  PageList pages;
  ReportEngine engine(def, pages);
  // The second row changes only the inner value and gives -I +I. The third changes only the outer
  // one, yet both groups close, inner first, and both open again, outer first.
  for (const auto& [o, i] :
       std::vector<std::pair<std::string, std::string>>{{"1", "a"}, {"1", "b"}, {"2", "b"}}) {
    outer = o;
    inner = i;
    engine.print("d");
  }
  engine.finish();
  ASSERT_EQ(pages.pages().size(), 1u);
  // The inner value "b" repeats under a new outer value: it is a new group all the same.
  EXPECT_EQ(pageTexts(pages.pages()[0]),
            (std::vector<std::string>{"+O", "+I", "d", "-I", "+I", "d", "-I", "-O", "+O", "+I", "d",
                                      "-I", "-O"}));
}

TEST(ReportEngine, BandTallerThanTheAreaPrintsOnePerPageWithoutLooping) {
  ReportDefinition def = reportDefinition("tall", kLetter, {0, 0, 8000, 500}, Font{});
  // 900 does not fit an area of 500 even on a blank page, so the engine has to print it there
  // anyway; breaking until it fits would never end.
  def.bands = {detail("tall", 900, {fixedText({0, 0, 100, 100}, "x")})};
  PageList pages;
  ReportEngine engine(def, pages);
  for (int i = 0; i < 3; ++i) engine.print("tall");
  engine.finish();
  EXPECT_EQ(pages.pages().size(), 3u);
}

TEST(ReportEngine, PrintingWhatIsNoFlowingBandIsANotice) {
  SampleReport report;
  PageList pages;
  ReportEngine engine(report.definition(), pages);
  // The page header and footer are laid out by the engine itself with each page, so asking for
  // them by name is refused just like an unknown name.
  EXPECT_EQ(engine.print("no such band"), Level::Notify);
  EXPECT_EQ(engine.print("pageHeader"), Level::Notify);
  EXPECT_EQ(engine.print("pageFooter"), Level::Notify);
  EXPECT_EQ(engine.print("detail"), Level::Benign);
  engine.finish();
  EXPECT_EQ(engine.print("detail"), Level::Notify);
  EXPECT_EQ(pages.pages().size(), 1u);
}

TEST(ReportDefinition, FontForEveryControlAndLandscapePaper) {
  SampleReport report;
  ReportDefinition def = report.definition();
  const Font font{"Courier New", 11, rgb(0, 0, 128), kWeightBold | kItalic};
  applyFont(def, font);
  def.landscape = true;
  PageList pages;
  ReportEngine engine(def, pages);
  report.printLines(engine, "A", 1);
  engine.finish();
  ASSERT_EQ(pages.pages().size(), 1u);
  const Page& page = pages.pages()[0];
  // Letter paper, 8.5 by 11 inches in thousandths, with its sides swapped.
  EXPECT_EQ(page.width, 11000);
  EXPECT_EQ(page.height, 8500);
  for (const PageItem& item : page.items) {
    if (const auto* text = std::get_if<PageText>(&item)) {
      EXPECT_EQ(text->font, font) << text->text;
    }
  }
}

TEST(ReportDefinition, ImageFileIsSetByTheControlName) {
  SampleReport report;
  ReportDefinition def = report.definition();
  EXPECT_TRUE(setImageFile(def, "?Logo", "/tmp/logo.png"));
  EXPECT_FALSE(setImageFile(def, "?footerGroup", "/tmp/logo.png"));  // not an image
  EXPECT_FALSE(setImageFile(def, "?NoSuch", "/tmp/logo.png"));
  PageList pages;
  ReportEngine engine(def, pages);
  // The logo belongs to the page header, so an empty report's single page is enough to show it.
  engine.finish();
  int images = 0;
  for (const PageItem& item : pages.pages().at(0).items)
    if (const auto* i = std::get_if<PageImage>(&item)) {
      ++images;
      EXPECT_EQ(i->file, "/tmp/logo.png");
    }
  EXPECT_EQ(images, 1);
}

}  // namespace
}  // namespace velt1::report
