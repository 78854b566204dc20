// The activity log of a logging procedure and the document launcher that
// shows it, with the opener replaced by a script that records what it opens.
#include "frame/activity_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/document_launcher.h"
#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/report/text_file.h"
#include "platform/ui/scripted_user.h"
#include "support/opener_script.h"
#include "support/scripted_user.h"

namespace velt1::frame {
namespace {

using test::OpenerScript;

constexpr std::string_view kTitle = "Registro de Transacciones de Inventarios";

class ActivityLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heading carries the date, so the clock stands at 5 March 2026 and the text can be
    // compared whole.
    setWallTimeSource([] { return WallTime{{2026, 3, 5}, {9, 30, 0, 0}}; });
    GLO::USUARIO.set("ANA");
    // The trailing blanks check that the heading's second line drops them.
    GLO::EMPRESA.set("Comercial Andina      ");
    GLO::ARCHIVOLOG.set({});
    // The name has to be set before the open, so that the log lands in the opener's folder and not
    // in the default file.
    qb40::setRRUFileName(logName_);
    ASSERT_TRUE(qb40::openRRU());
  }
  void TearDown() override {
    // Some tests close the log themselves, hence the question. It is closed before the default
    // name comes back.
    if (qb40::RRU().isOpen()) qb40::RRU().close();
    qb40::setRRUFileName(qb40::kDefaultRRUFileName);
    setWallTimeSource({});
    GLO::USUARIO.set({});
    GLO::EMPRESA.set({});
  }

  std::string log() const { return OpenerScript::read(logName_); }
  void writeLog(const std::string& text) { OpenerScript::write(logName_, text); }

  // Members are built in the order declared: logName_ asks opener_ for its path, so opener_ has to
  // stay first.
  OpenerScript opener_;
  const std::string logName_ = opener_.file("VELT1LOG.TXT");
  const std::string heading_ = logHeading("Velt1:BrwMVI", kTitle);
};

TEST_F(ActivityLogTest, TheHeaderNamesTheProcessTheDateTheUserAndTheCompany) {
  EXPECT_EQ(heading_, "Para el Proceso Velt1:BrwMVI - Registro de Transacciones de Inventarios ");
  // 16 for the opening words, 12 for the procedure, 3 for the dash with its blanks, 40 for the
  // title and 1 for the closing blank make 72.
  EXPECT_EQ(heading_.size(), 72u);
  writeLog("linea de un proceso anterior\n");
  ActivityLog activity;
  activity.IniciarLogProceso(heading_, 1);
  EXPECT_TRUE(activity.started());
  EXPECT_EQ(log(),
            "Para el Proceso Velt1:BrwMVI - Registro de Transacciones de Inventarios 05.03.2026\n"
            "        El Usuario ANA De la Empresa Comercial Andina\n");
  EXPECT_TRUE(qb40::RRU().isOpen());
}

TEST_F(ActivityLogTest, SwitchZeroLeavesTheLogUntouched) {
  writeLog("linea de un proceso anterior\n");
  ActivityLog activity;
  activity.IniciarLogProceso(heading_, 0);
  addLogLine("Articulo TORNILLO sin saldo");  // written by something else
  // The log has grown, yet with switch 0 no start was recorded, so the end neither opens nor
  // empties it.
  activity.MostrarLogProceso(0);
  EXPECT_FALSE(activity.started());
  EXPECT_EQ(log(), "linea de un proceso anterior\nArticulo TORNILLO sin saldo\n");
  EXPECT_TRUE(opener_.opened().empty());
  EXPECT_EQ(GLO::ARCHIVOLOG.get(), "");
}

TEST_F(ActivityLogTest, ALogWithNothingAddedIsEmptiedAgainAndNotShown) {
  ActivityLog activity;
  activity.IniciarLogProceso(heading_, 2);
  activity.MostrarLogProceso(0);
  // The heading alone doesn't count as content: the file ends up empty but stays on disk, and the
  // table stays open.
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(std::filesystem::exists(logName_));
  EXPECT_TRUE(opener_.opened().empty());
  EXPECT_TRUE(qb40::RRU().isOpen());
}

TEST_F(ActivityLogTest, ALogThatGrewIsOpenedWithItsProgram) {
  ActivityLog activity;
  activity.IniciarLogProceso(heading_, 1);
  ASSERT_TRUE(addLogLine("Articulo TORNILLO sin saldo"));
  activity.MostrarLogProceso(0);
  EXPECT_EQ(opener_.opened(), std::vector<std::string>{logName_});
  EXPECT_EQ(GLO::ARCHIVOLOG.get(), logName_);
  EXPECT_NE(log().find("Articulo TORNILLO sin saldo\n"), std::string::npos);
  // Open again for the frame to close with the other tables.
  EXPECT_TRUE(qb40::RRU().isOpen());
  // Shown once: a second end does nothing.
  activity.MostrarLogProceso(0);
  EXPECT_EQ(opener_.opened().size(), 1u);
}

TEST_F(ActivityLogTest, ALogThatOtherWindowsHoldOpenIsStillEmptied) {
  writeLog("linea de un proceso anterior\n");
  report::TextFile other(qb40::kRRULineWidth);  // the log as another window holds it
  other.setName(logName_);
  ASSERT_TRUE(other.open(report::FileAccess::ReadWrite, report::FileShare::DenyNone));
  ActivityLog activity;
  activity.IniciarLogProceso(heading_, 1);
  EXPECT_EQ(log().find("linea de un proceso anterior"), std::string::npos);
  EXPECT_EQ(log().rfind("Para el Proceso Velt1:BrwMVI", 0), 0u);
  activity.MostrarLogProceso(0);
  EXPECT_EQ(log(), "");
  // Its lines, and ours, still go to the one file.
  other.record() = "linea de la otra ventana";
  ASSERT_TRUE(other.add());
  ASSERT_TRUE(addLogLine("linea de esta ventana"));
  // Both handles were open while the file was emptied. The two lines follow each other from the
  // start, so an add goes to the file's present end and not to an offset kept from before.
  EXPECT_EQ(log(), "linea de la otra ventana\nlinea de esta ventana\n");
  EXPECT_TRUE(opener_.opened().empty());
}

TEST_F(ActivityLogTest, ALogThatCannotBeShownTellsWhyWithItsName) {
  opener_.exitWith(4);  // no program for the file
  qb40::RRU().close();  // the window opens it on its own thread
  ui::ScriptedUser user(test::failTest());
  user.start([this] {
    // The log is opened and closed inside the lambda because the table belongs to the thread that
    // uses it; the fixture's own was closed above.
    qb40::openRRU();
    ActivityLog activity;
    activity.IniciarLogProceso(heading_, 1);
    addLogLine("Articulo TORNILLO sin saldo");
    activity.MostrarLogProceso(0);
    qb40::RRU().close();
  });
  const std::optional<ui::SeenMessage> seen = user.waitMessage();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text, "No program associated with this file\n" + logName_);
  ASSERT_TRUE(user.answer(ui::kButtonOk));
  ASSERT_TRUE(user.finish());
  EXPECT_EQ(opener_.opened(), std::vector<std::string>{logName_});
  EXPECT_NE(log().find("Articulo TORNILLO sin saldo"), std::string::npos);
}

TEST_F(ActivityLogTest, ALogMissingWhenItIsToBeShownIsNeitherShownNorMadeAgain) {
  ActivityLog activity;
  activity.IniciarLogProceso(heading_, 1);
  // Closed first, since Windows may refuse to remove an open file. The end has to cope with the
  // file being gone and must not create it by opening it.
  qb40::RRU().close();
  std::filesystem::remove(logName_);
  activity.MostrarLogProceso(0);
  EXPECT_TRUE(opener_.opened().empty());
  EXPECT_FALSE(std::filesystem::exists(logName_));
}

TEST_F(ActivityLogTest, ALineLongerThanTheRecordIsCut) {
  ActivityLog activity;
  activity.IniciarLogProceso(heading_, 1);
  // 1499 x, the ñ and the z are 1501 characters, and the record takes 1500, so the z is dropped.
  // In UTF-8 the ñ is two bytes; a cut at 1500 bytes would split it.
  ASSERT_TRUE(addLogLine(std::string(1499, 'x') + "ñz"));
  const std::string text = log();
  EXPECT_NE(text.find("\n" + std::string(1499, 'x') + "ñ\n"), std::string::npos);
}

TEST(DocumentLauncherTest, EachShellResultHasItsOwnTextOrNone) {
  const struct {
    int result;
    std::string_view text;
  } cases[] = {
      {0, "Out of memory or file is corrupt when running program"},
      {2, "File not found"},
      {11, "Invalid program file.  Non Windows or corrupt .exe file"},
      {16, "This program is already running and can only have one instance running"},
      {31, "No program associated with this file"},
      {1, ""},
      {24, ""},
      {32, ""},
      {33, ""},
  };
  // Results above 32 mean success for the Windows shell call, so 33 has no text. 1, 24 and 32 are
  // not successes but have no text of their own either.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(documentFailureText(c.result), c.text);
  }
}

// Launches the file on a procedure thread, as a window would, and answers
// the message it shows; without `expectMessage` the thread must end without
// one.
std::optional<ui::SeenMessage> launch(const std::string& file, bool expectMessage) {
  ui::ScriptedUser user(test::failTest());
  // The blanks added to the name are those a fixed-length field would carry; the opener must still
  // receive the name without them.
  user.start([file] { AbrirDocumento(0, file + "   "); });
  std::optional<ui::SeenMessage> seen;
  if (expectMessage) {
    seen = user.waitMessage();
    if (seen) user.answer(ui::kButtonOk);
  }
  // EXPECT and not ASSERT, which can't be used in a function that returns a value.
  EXPECT_TRUE(user.finish());
  return seen;
}

TEST(DocumentLauncherTest, AFailureShowsTheShellsTextAndTheFileNameOnTheNextLine) {
  OpenerScript opener;
  const std::string file = opener.file("VELT1LOG.TXT");
  // The opener's exit code is translated, not passed on: 1 gives the text of result 0, though
  // result 1 itself has none, and 3 and 4 both give that of 31.
  const struct {
    int exit;
    std::string text;  // empty: no message
  } cases[] = {
      {0, ""},
      {2, "File not found\n" + file},
      {3, "No program associated with this file\n" + file},
      {4, "No program associated with this file\n" + file},
      {1, "Out of memory or file is corrupt when running program\n" + file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exit);
    // Clears the earlier case's record, so opened() holds this launch alone.
    opener.forget();
    opener.exitWith(c.exit);
    const std::optional<ui::SeenMessage> seen = launch(file, !c.text.empty());
    EXPECT_EQ(opener.opened(), std::vector<std::string>{file});
    if (c.text.empty()) continue;
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, c.text);
    EXPECT_EQ(seen->caption, "");
    EXPECT_EQ(seen->icon, ui::Icon::None);
    EXPECT_EQ(seen->buttons, ui::kButtonOk);
  }
}

}  // namespace
}  // namespace velt1::frame
