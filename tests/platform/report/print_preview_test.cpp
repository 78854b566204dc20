// The print preview driven by the scripted user: page navigation and the
// image it shows at each zoom, its answer, the commands a report adds, and
// its settings kept in an INI file.
#include "platform/report/print_preview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/ini_class.h"
#include "platform/ui/keys.h"
#include "platform/ui/message.h"
#include "platform/ui/scripted_user.h"
#include "support/scripted_user.h"
#include "png_file.h"
#include "temp_dir.h"

namespace velt1::report {
namespace {

using testing::TempDir;

// Letter pages, each with its number written on it.
std::vector<Page> letterPages(int count) {
  std::vector<Page> pages;
  // Counts from 1, as the page numbers shown by the preview do.
  for (int n = 1; n <= count; ++n) {
    Page page{n, 8500, 11000, {}};
    page.items.push_back(PageText{{500, 500, 3000, 200}, "Hoja " + std::to_string(n), Font{}, Align::Left});
    pages.push_back(std::move(page));
  }
  return pages;
}

// Two threads are at work in these tests: the preview's Display() runs on the one the scripted
// user starts, while the test body presses keys and reads controls from its own. Settings,
// commands and the view area are therefore given to the preview before open(), and its answer is
// read after finish().
class PrintPreviewTest : public ::testing::Test {
 protected:
  PrintPreviewTest() : preview_(letterPages(3)) {}

  // Displays the preview on a procedure thread and waits for its window.
  void open() {
    // Display() does not return until the preview is left, so its answer is stored from the
    // procedure thread.
    user_.start([this] { printChosen_ = preview_.Display(); });
    ASSERT_TRUE(user_.waitWindow("Vista Previa"));
  }
  void leave() {
    // Leaves by Cancelar, so after leave() the stored answer is expected to be false.
    ASSERT_TRUE(user_.press("?Cancelar"));
    ASSERT_TRUE(user_.finish());
  }
  // The image control's text is the path of the PNG being shown, which lets the tests open the
  // file itself.
  std::string image() { return user_.text("?Imagen"); }

  TempDir dir_;
  ui::ScriptedUser user_{test::failTest()};
  PrintPreviewClass preview_;
  // Starts as true, so that the false of a cancelled preview can be told from an answer that was
  // never stored.
  bool printChosen_ = true;
};

TEST_F(PrintPreviewTest, PageButtonsMoveThroughThePagesAndStopAtTheEnds) {
  open();
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 1 de 3");
  EXPECT_TRUE(user_.disabled("?Primera"));
  EXPECT_TRUE(user_.disabled("?Anterior"));
  EXPECT_FALSE(user_.disabled("?Siguiente"));
  const std::string first = image();
  EXPECT_TRUE(std::filesystem::exists(first)) << first;

  ASSERT_TRUE(user_.press("?Siguiente"));
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 2 de 3");
  EXPECT_FALSE(user_.disabled("?Anterior"));
  const std::string second = image();
  EXPECT_NE(second, first);
  EXPECT_TRUE(std::filesystem::exists(second)) << second;
  // The pages differ in nothing but their "Hoja" number, so equal bytes would mean the same page
  // was drawn twice.
  EXPECT_NE(testing::readAll(second), testing::readAll(first)) << "each page draws its own text";

  ASSERT_TRUE(user_.press("?Ultima"));
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 3 de 3");
  EXPECT_TRUE(user_.disabled("?Siguiente"));
  EXPECT_TRUE(user_.disabled("?Ultima"));

  ASSERT_TRUE(user_.press("?Anterior"));
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 2 de 3");
  // Going back to a page shows the same file path as before.
  EXPECT_EQ(image(), second);
  ASSERT_TRUE(user_.press("?Primera"));
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 1 de 3");

  // Three presses from page 1 of 3: the first two reach page 3 and the last has nowhere to go.
  ASSERT_TRUE(user_.pressKey(ui::kPgDnKey));
  ASSERT_TRUE(user_.pressKey(ui::kPgDnKey));
  ASSERT_TRUE(user_.pressKey(ui::kPgDnKey));
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 3 de 3") << "Page Down stops at the last page";
  ASSERT_TRUE(user_.pressKey(ui::kCtrl | ui::kHomeKey));
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 1 de 3");
  leave();
  // The current page can still be asked for after the window has closed.
  EXPECT_EQ(preview_.CurrentPage(), 1);
}

TEST_F(PrintPreviewTest, TheImageIsRenderedAtTheChosenZoom) {
  // The whole page fits an area as wide as half a letter page at 96 dpi.
  preview_.SetViewArea({408, 2000});
  open();
  const Page& page = preview_.Pages()[0];
  EXPECT_EQ(user_.text("?Zoom"), "Pagina completa");
  // A letter page is 816 pixels wide at full size, so a 408-pixel area gives 408 / 816 = 0.5. The
  // area's 2000 pixels of height exceed the page's 528 at that zoom, so the width decides.
  EXPECT_EQ(testing::pngFileSize(image()), pngSize(page, 0.5));

  struct Case {
    std::string choice;
    double zoom;
  };
  // The order matters at the end: 75% comes last, and it is the zoom expected on the next page and
  // after closing.
  for (const Case& c : std::vector<Case>{{"100%", 1.0}, {"50%", 0.5}, {"200%", 2.0}, {"75%", 0.75}}) {
    ASSERT_TRUE(user_.type("?Zoom", c.choice));
    EXPECT_EQ(user_.text("?Zoom"), c.choice);
    EXPECT_EQ(testing::pngFileSize(image()), pngSize(page, c.zoom)) << c.choice;
  }
  // Pins the size function to fixed numbers, since the checks above compare files with that same
  // function.
  EXPECT_EQ(pngSize(page, 1.0), (PixelSize{816, 1056}));

  ASSERT_TRUE(user_.press("?Siguiente"));
  EXPECT_EQ(testing::pngFileSize(image()), pngSize(page, 0.75)) << "the zoom holds for the next page";
  leave();
  // Zoom() gives a percentage, 75, where the size function takes the factor 0.75.
  EXPECT_EQ(preview_.Zoom(), 75);
}

TEST_F(PrintPreviewTest, AnswersPrintOnlyForImprimir) {
  struct Case {
    std::string how;
    bool print;
  };
  for (const Case& c : std::vector<Case>{{"?Imprimir", true}, {"?Cancelar", false}, {"close", false}, {"Esc", false}}) {
    // Each case has its own user and preview, since every way of answering closes the window.
    ui::ScriptedUser user(test::failTest());
    PrintPreviewClass preview(letterPages(2));
    // Starts as the opposite of the expected answer, so the check fails if Display() stores
    // nothing.
    bool answer = !c.print;
    user.start([&] { answer = preview.Display(); });
    ASSERT_TRUE(user.waitWindow("Vista Previa")) << c.how;
    // "close" and "Esc" are not control names; they select the window's close action and the key,
    // and other values are pressed as buttons.
    if (c.how == "close") ASSERT_TRUE(user.closeWindow());
    else if (c.how == "Esc") ASSERT_TRUE(user.pressKey(ui::kEscKey));
    else ASSERT_TRUE(user.press(c.how));
    ASSERT_TRUE(user.finish()) << c.how;
    EXPECT_EQ(answer, c.print) << c.how;
  }
}

TEST_F(PrintPreviewTest, ItsImagesGoWhenItCloses) {
  open();
  ASSERT_TRUE(user_.press("?Siguiente"));
  // Read while the window is open, because the path comes from a control of that window.
  const std::filesystem::path file = image();
  ASSERT_TRUE(std::filesystem::exists(file));
  ASSERT_TRUE(user_.press("?Imprimir"));
  ASSERT_TRUE(user_.finish());
  EXPECT_TRUE(printChosen_);
  // The folder must go and not just the file: page 1 and page 2 each had an image in it.
  EXPECT_FALSE(std::filesystem::exists(file.parent_path())) << file.parent_path();
}

TEST_F(PrintPreviewTest, AnAddedCommandRunsWithThePreviewStillOpen) {
  int runs = 0;
  // The command runs on the procedure thread and raises a message there, so the test has to answer
  // it before the preview can go on.
  ASSERT_TRUE(preview_.AddCommand("?Exportacion", "Exportacion", [&] {
    ++runs;
    ui::message("Exportacion terminada", "Exportar", ui::Icon::Exclamation, ui::kButtonOk, ui::kButtonOk);
  }));
  open();
  EXPECT_EQ(user_.text("?Exportacion"), "Exportacion");
  ASSERT_TRUE(user_.press("?Siguiente"));
  ASSERT_TRUE(user_.press("?Exportacion"));
  // Waiting for the message also ensures the command has started before its text is checked.
  const auto seen = user_.waitMessage();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text, "Exportacion terminada");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.title(), "Vista Previa");
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 2 de 3") << "the preview goes on where it was";
  leave();
  // Read after leave(), when the procedure thread that increments it has finished.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(printChosen_) << "a command does not answer the preview";
}

TEST_F(PrintPreviewTest, CommandsNeedANameOfTheirOwn) {
  EXPECT_TRUE(preview_.AddCommand("?Exportacion", "Exportacion", [] {}));
  // Names are compared without regard to case, so this one is already taken by the command above.
  EXPECT_FALSE(preview_.AddCommand("?EXPORTACION", "Otra", [] {}));
  EXPECT_FALSE(preview_.AddCommand("", "Sin nombre", [] {}));
  // The preview's own controls count as taken too, again whatever the case: its button is
  // "?Imprimir".
  EXPECT_FALSE(preview_.AddCommand("?imprimir", "Imprimir", [] {}));
  EXPECT_FALSE(preview_.AddCommand("?Imagen", "Imagen", [] {}));
}

TEST_F(PrintPreviewTest, TheZoomAndPageAreKeptInTheSettings) {
  const std::string file = dir_.file("VELT1.INI");
  ui::INIClass ini(file);
  preview_.SetINIManager(&ini, "Velt1:RptMVI");
  open();
  ASSERT_TRUE(user_.type("?Zoom", "150%"));
  ASSERT_TRUE(user_.press("?Ultima"));
  leave();
  // A second object on the same file shows that the values reached the file and are not just held
  // by the first one.
  ui::INIClass other(file);
  // The zoom is stored as a bare number, without the percent sign shown in the list.
  EXPECT_EQ(other.Fetch("Velt1:RptMVI", kPreviewZoomKey), "150");
  EXPECT_EQ(other.Fetch("Velt1:RptMVI", kPreviewPageKey), "3");

  PrintPreviewClass again(letterPages(3));
  again.SetINIManager(&other, "Velt1:RptMVI");
  bool answer = true;
  // The same scripted user is started again, so image() and the other helpers now read the second
  // preview's window.
  user_.start([&] { answer = again.Display(); });
  ASSERT_TRUE(user_.waitWindow("Vista Previa"));
  EXPECT_EQ(user_.text("?Zoom"), "150%");
  EXPECT_EQ(user_.text("?Pagina"), "Pagina 3 de 3");
  // At 150% a letter page is 816 x 1.5 = 1224 by 1056 x 1.5 = 1584 pixels.
  EXPECT_EQ(testing::pngFileSize(image()), pngSize(again.Pages()[2], 1.5));
  ASSERT_TRUE(user_.press("?Cancelar"));
  ASSERT_TRUE(user_.finish());
  EXPECT_FALSE(answer);
}

TEST_F(PrintPreviewTest, StoredSettingsOutsideTheirRangeAreNotTaken) {
  struct Case {
    std::string zoom, page;
    std::string shownZoom, shownPage;
  };
  // A page past the end is brought back to the last one, so 9 becomes 2, while 0 and -4 become 1.
  // "2x" is not read as 2 and gives page 1. A zoom must be one of those offered: 33 is a number
  // and still falls back to the whole page, whereas " 50 " is accepted despite its spaces.
  const std::vector<Case> cases = {
      {"33", "9", "Pagina completa", "Pagina 2 de 2"},  // no such zoom; past the last page
      {"abc", "0", "Pagina completa", "Pagina 1 de 2"},
      {"200", "-4", "200%", "Pagina 1 de 2"},
      {" 50 ", "2x", "50%", "Pagina 1 de 2"},
  };
  for (const Case& c : cases) {
    ui::INIClass ini(dir_.file("VELT1.INI"));
    // Both keys are written afresh for each case, as the file is shared and a preview stores its
    // own zoom and page when it closes.
    ASSERT_EQ(ini.Update("Vista", {{std::string(kPreviewZoomKey), c.zoom}, {std::string(kPreviewPageKey), c.page}}),
              Level::Benign);
    ui::ScriptedUser user(test::failTest());
    PrintPreviewClass preview(letterPages(2));
    preview.SetINIManager(&ini, "Vista");
    user.start([&] { preview.Display(); });
    ASSERT_TRUE(user.waitWindow("Vista Previa"));
    EXPECT_EQ(user.text("?Zoom"), c.shownZoom) << c.zoom;
    EXPECT_EQ(user.text("?Pagina"), c.shownPage) << c.page;
    ASSERT_TRUE(user.press("?Cancelar"));
    ASSERT_TRUE(user.finish());
  }
}

TEST_F(PrintPreviewTest, WithoutUserZoomTheListIsHiddenAndTheStoredZoomIgnored) {
  ui::INIClass ini(dir_.file("VELT1.INI"));
  ASSERT_EQ(ini.Update("Vista", kPreviewZoomKey, "200"), Level::Benign);
  preview_.SetINIManager(&ini, "Vista");
  preview_.AllowUserZoom(false);
  // Set before the window opens, and it must win over the 200 stored in the file.
  ASSERT_TRUE(preview_.SetZoom(50));
  open();
  EXPECT_TRUE(user_.hidden("?Zoom"));
  EXPECT_EQ(testing::pngFileSize(image()), pngSize(preview_.Pages()[0], 0.5));
  leave();
  // Closing leaves the stored zoom alone: the 50 set by the program does not replace the user's
  // 200.
  EXPECT_EQ(ini.Fetch("Vista", kPreviewZoomKey), "200");
  // A zoom that is not offered is refused, and the refusal leaves the earlier 50 in place.
  EXPECT_FALSE(preview_.SetZoom(60));
  EXPECT_EQ(preview_.Zoom(), 50);
}

TEST_F(PrintPreviewTest, NothingIsShownWithoutPagesOrAFrontEnd) {
  // Has pages, so the missing front end is the sole reason for the false answer.
  PrintPreviewClass batch(letterPages(2));
  EXPECT_FALSE(batch.Display()) << "the test's own thread has no front end";

  PrintPreviewClass empty;
  bool answer = true;
  user_.start([&] { answer = empty.Display(); });
  // No window is waited for and no button pressed: with no pages, Display() has to return by
  // itself.
  ASSERT_TRUE(user_.finish());
  EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace velt1::report
