// The device window of reports, driven by the scripted user, on both
// engines (whether the recipient is asked depends on the user's row).
#include <filesystem>
#include <optional>
#include <string>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/nuv40/security_admin.h"
#include "components/qb40/globals.h"
#include "interfaces/nuv40_output.h"
#include "platform/report/printer.h"
#include "platform/report/temp_dir.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/scripted_user.h"
#include "platform/ui/thread_state.h"
#include "support/database_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

using report::testing::TempDir;

// The scripted user finds the window by this title, and expectRefusal() compares it to see that
// the window is still the one in front.
constexpr std::string_view kTitle = "Salida del Reporte";

// Each test opens the window through open(), which runs O_GETDEV on another thread, works its
// controls from the test thread, and reads the NUV globals after the window has ended. Those
// globals outlive a test, so they are cleared on both sides of it.
class DeviceChoice : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    ASSERT_TRUE(nuv40::addUser("ana", "VEN").ok());
    NUV::USUARIO.set("ana");
    // The window derives its default file name from this procedure name, and closing the window
    // clears it.
    NUV::PROCESO.set("Velt1:RptMVI");
    GLO::EMPRESA.set("Ferreteria Central");
    clearReportSettings();
    settings_.emplace(dir_.file("VELT1.INI"));
    // Two printers, so that a choice can differ from the first entry, which the window offers by
    // default.
    ASSERT_EQ(settings_->Update("Impresoras", {{"1", "Bodega"}, {"2", "Oficina"}}), Level::Benign);
    nuv40::setSettingsManager(&*settings_);
    // Accepting a printer changes a setting that outlives the window, so TearDown puts this one
    // back.
    printer_ = report::printerSetting();
  }
  void TearDown() override {
    report::setPrinterSetting(printer_);
    nuv40::setSettingsManager(nullptr);
    clearReportSettings();
    GLO::EMPRESA.set({});
    DatabaseTest::TearDown();
  }

  // The window opens on whatever these hold, so a value left by an earlier window would pass for a
  // default.
  static void clearReportSettings() {
    NUV::DESTINO.set({});
    NUV::TMPFILE.set({});
    NUV::GENPRINT.set({});
    NUV::NCOPIAS.set(1);
    NUV::SLCFONT.set(0);
    NUV::TYPEFACE.set({});
    NUV::FONTSIZE.set(10);
    NUV::FONTCOLOR.set(0);
    NUV::FONTSTYLE.set(400);
    NUV::LANDSCAPE.set(0);
    NUV::CORREO.set({});
    NUV::COMPANIA.set({});
  }

  // Opens the window as a report does, on a thread whose caller asked for
  // an insert, and keeps the request O_GETDEV leaves.
  void open() {
    user_.start([this] {
      // The request belongs to the thread, so it has to be set inside the lambda; set by the test,
      // it would not be the one O_GETDEV sees.
      ui::threadState().GlobalRequest = ui::Request::Insert;
      nuv40::O_GETDEV();
      // Written by the other thread, so tests read it after finish().
      after_ = ui::threadState().GlobalRequest;
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  // Waits for O_GETDEV to return, after which the globals hold the choice.
  void accept() {
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
  }

  // Presses OK and expects the window to refuse with `text`.
  void expectRefusal(const std::string& text, const std::string& focus) {
    // After a refusal the window must stay open with the focus on the field at fault, so a test
    // can type another value and try again.
    ASSERT_TRUE(user_.press("?OK"));
    const std::optional<ui::SeenMessage> seen = user_.waitMessage();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, text);
    EXPECT_EQ(seen->caption, "Revise");
    EXPECT_EQ(seen->icon, ui::Icon::Exclamation);
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
    EXPECT_EQ(user_.title(), kTitle);
    EXPECT_EQ(user_.focused(), focus);
  }

  TempDir dir_;
  std::optional<ui::INIClass> settings_;
  report::PrinterSetting printer_;
  ui::ScriptedUser user_{failTest()};
  ui::Request after_ = ui::Request::None;
};

TEST_P(DeviceChoice, TheChoiceBecomesTheReportSettings) {
  open();
  ASSERT_TRUE(user_.type("?NUV:DESTINO", "MetaFile"));
  ASSERT_TRUE(user_.type("?NUV:TMPFILE", dir_.file("salida")));
  ASSERT_TRUE(user_.type("?NUV:NCOPIAS", "3"));
  // The font fields are disabled until this box is checked, so it comes before them.
  ASSERT_TRUE(user_.press("?NUV:SLCFONT"));
  ASSERT_TRUE(user_.type("?NUV:TYPEFACE", "Courier New"));
  ASSERT_TRUE(user_.type("?NUV:FONTSIZE", "12"));
  ASSERT_TRUE(user_.type("?NUV:FONTCOLOR", "Azul"));
  ASSERT_TRUE(user_.type("?NUV:FONTSTYLE", "Negrilla Cursiva"));
  ASSERT_TRUE(user_.press("?NUV:LANDSCAPE"));
  accept();

  EXPECT_EQ(NUV::DESTINO.get(), "MetaFile");
  EXPECT_EQ(NUV::TMPFILE.get(), dir_.file("salida"));
  EXPECT_EQ(NUV::NCOPIAS.get(), 3);
  EXPECT_EQ(NUV::SLCFONT.get(), 1);
  EXPECT_EQ(NUV::TYPEFACE.get(), "Courier New");
  EXPECT_EQ(NUV::FONTSIZE.get(), 12);
  EXPECT_EQ(NUV::FONTCOLOR.get(), 0xFF0000);  // blue, as 0x00BBGGRR
  // The weight and the italic flag share one number: 700 lies below 0x1000, so the two do not
  // overlap and together make 4796.
  EXPECT_EQ(NUV::FONTSTYLE.get(), 700 | 0x1000);
  EXPECT_EQ(NUV::LANDSCAPE.get(), 1);
  // Taken from GLO::EMPRESA, since the window has not been given a company here.
  EXPECT_EQ(NUV::COMPANIA.get(), "Ferreteria Central");
  EXPECT_EQ(NUV::PROCESO.get(), "Velt1:RptMVI");
  EXPECT_EQ(after_, ui::Request::Insert);  // the caller's request is left alone
  // The output goes to files, so the printer in use stays as it was.
  EXPECT_EQ(report::printerSetting(), printer_);
}

// The first window shows the defaults, and a second one, opened by another scripted user, must
// show what the first one left in the globals.
TEST_P(DeviceChoice, ItOpensOnThePreviousChoiceOrOnDefaults) {
  open();
  EXPECT_EQ(user_.text("?NUV:DESTINO"), "Impresora");
  // Beside the program, unless that name does not fit the 60 characters.
  const std::string beside = (std::filesystem::current_path() / "Velt1_RptMVI").string();
  // The colon of "Velt1:RptMVI" becomes an underscore in the file name. The expected value depends
  // on the directory the test runs in, hence the two outcomes.
  EXPECT_EQ(user_.text("?NUV:TMPFILE"), beside.size() <= 60 ? beside : "Velt1_RptMVI");
  EXPECT_EQ(user_.text("?NUV:GENPRINT"), "Bodega");
  EXPECT_EQ(user_.value("?NUV:NCOPIAS"), "1");
  EXPECT_EQ(user_.text("?NUV:TYPEFACE"), "Arial");
  EXPECT_FALSE(user_.checked("?NUV:LANDSCAPE"));
  // Typed in lower case on purpose: the second window shows the entry as the list spells it,
  // "Archivo".
  ASSERT_TRUE(user_.type("?NUV:DESTINO", "archivo"));
  ASSERT_TRUE(user_.type("?NUV:TMPFILE", dir_.file("mvi")));
  ASSERT_TRUE(user_.press("?NUV:LANDSCAPE"));
  accept();

  ui::ScriptedUser again(failTest());
  again.start([] { nuv40::O_GETDEV(); });
  ASSERT_TRUE(again.waitWindow(kTitle));
  EXPECT_EQ(again.text("?NUV:DESTINO"), "Archivo");
  EXPECT_EQ(again.text("?NUV:TMPFILE"), dir_.file("mvi"));
  EXPECT_TRUE(again.checked("?NUV:LANDSCAPE"));
  ASSERT_TRUE(again.press("?OK"));
  ASSERT_TRUE(again.finish());
}

// One window goes through all five destinations, so a control must be enabled again as well as
// disabled: the file name is off for "Impresora", on for "Disco", and the printer goes off from
// "Archivo" onwards.
TEST_P(DeviceChoice, EachDestinationOffersWhatItUses) {
  struct Case {
    const char* destination;
    bool fileUsable;
    bool printerUsable;
  };
  open();
  for (const Case& c : {Case{"Impresora", false, true}, Case{"Disco", true, true}, Case{"Archivo", true, false},
                        Case{"MetaFile", true, false}, Case{"Email", true, false}}) {
    SCOPED_TRACE(c.destination);
    ASSERT_TRUE(user_.type("?NUV:DESTINO", c.destination));
    EXPECT_EQ(user_.disabled("?NUV:TMPFILE"), !c.fileUsable);
    EXPECT_EQ(user_.disabled("?Buscar"), !c.fileUsable);
    EXPECT_EQ(user_.disabled("?NUV:GENPRINT"), !c.printerUsable);
  }
  EXPECT_TRUE(user_.disabled("?NUV:TYPEFACE"));
  ASSERT_TRUE(user_.press("?NUV:SLCFONT"));
  EXPECT_FALSE(user_.disabled("?NUV:TYPEFACE"));
  EXPECT_FALSE(user_.disabled("?NUV:FONTSTYLE"));
  // Ends the window, so that O_GETDEV returns before the fixture is taken down.
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(DeviceChoice, ThePrinterComesFromTheRunTimeList) {
  open();
  ASSERT_TRUE(user_.type("?NUV:GENPRINT", "Impresora Fantasma"));
  // A name outside the list is not taken, and the field keeps the printer it had.
  EXPECT_EQ(user_.text("?NUV:GENPRINT"), "Bodega");
  ASSERT_TRUE(user_.type("?NUV:GENPRINT", "Oficina"));
  accept();
  EXPECT_EQ(NUV::GENPRINT.get(), "Oficina");
  EXPECT_EQ(report::printerSetting().device, "Oficina");  // "Impresora" prints on it
}

// Both ways out drop what was typed, but they leave different signs for the caller: Cancel leaves
// the request Change and keeps the procedure name, while closing leaves None and empties the name.
TEST_P(DeviceChoice, CancelAndCloseEachEndTheReport) {
  NUV::DESTINO.set("Archivo");
  open();
  ASSERT_TRUE(user_.type("?NUV:DESTINO", "Email"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(after_, ui::Request::Change);
  EXPECT_EQ(NUV::PROCESO.get(), "Velt1:RptMVI");
  // "Email" was typed into the window, yet the global still has its value from before.
  EXPECT_EQ(NUV::DESTINO.get(), "Archivo");

  open();
  ASSERT_TRUE(user_.type("?NUV:DESTINO", "Email"));
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(after_, ui::Request::None);
  EXPECT_EQ(NUV::PROCESO.get(), "");
  EXPECT_EQ(NUV::DESTINO.get(), "Archivo");

  // A report of another thread that stored its name meanwhile keeps it.
  NUV::PROCESO.set("Velt1:RptMVI");
  open();
  // The global is changed while the window is open. On closing, the window may clear the name it
  // found when it opened, but not one stored since.
  NUV::PROCESO.set("Velt1:RptBalance");
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(NUV::PROCESO.get(), "Velt1:RptBalance");
}

TEST_P(DeviceChoice, FileNamesThatCannotServeAreRefused) {
  open();
  ASSERT_TRUE(user_.type("?NUV:DESTINO", "Archivo"));
  struct Case {
    std::string typed;
    std::string text;
  };
  // The name alone has 60 characters, so with its directory in front it is over the limit.
  const std::string longName = dir_.file(std::string(60, 'x'));
  for (const Case& c : {
           Case{"", "Digite el nombre de los archivos de salida"},
           Case{longName, "El nombre de los archivos de salida no puede pasar de 60 caracteres"},
           Case{dir_.file("no/existe"), "No existe la carpeta " + dir_.file("no")},
           Case{dir_.path(), dir_.path() + " es una carpeta: digite tambien el nombre de los archivos"},
       }) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(user_.type("?NUV:TMPFILE", c.typed));
    // The window stays open after each refusal, so the next name is typed into the same one.
    expectRefusal(c.text, "?NUV:TMPFILE");
  }
  ASSERT_TRUE(user_.type("?NUV:TMPFILE", dir_.file("mvi")));
  accept();
  EXPECT_EQ(NUV::TMPFILE.get(), dir_.file("mvi"));
}

TEST_P(DeviceChoice, TheFileDialogueGivesTheBaseName) {
  open();
  ASSERT_TRUE(user_.type("?NUV:DESTINO", "Disco"));
  // The answer is set before the button is pressed, so it is ready when the file dialogue asks for
  // it.
  user_.answerFileChoice(dir_.file("informe.pdf"));
  ASSERT_TRUE(user_.press("?Buscar"));
  // The extension is dropped: "informe.pdf" gives "informe".
  EXPECT_EQ(user_.text("?NUV:TMPFILE"), dir_.file("informe"));
  // No file stands for a dialogue that was cancelled, which must leave the name as it was.
  user_.answerFileChoice(std::nullopt);
  ASSERT_TRUE(user_.press("?Buscar"));
  EXPECT_EQ(user_.text("?NUV:TMPFILE"), dir_.file("informe"));
  accept();
  EXPECT_EQ(NUV::TMPFILE.get(), dir_.file("informe"));
}

// The address field appears when the destination is "Email" and neither the user nor the
// Destinatario setting has an address. The three rows give one, the other and none.
TEST_P(DeviceChoice, TheRecipientIsAskedOnlyWhenNothingNamesOne) {
  struct Case {
    const char* userMail;
    const char* setting;
    bool asked;
  };
  for (const Case& c : {Case{"ana@empresa.co", "", false}, Case{"", "bodega@empresa.co", false},
                        Case{"", "", true}}) {
    SCOPED_TRACE(std::string(c.userMail) + "|" + c.setting);
    ASSERT_TRUE(nuv40::setUserMail("ana", c.userMail).ok());
    ASSERT_EQ(settings_->Update("Correo", "Destinatario", c.setting), Level::Benign);
    // The round before ended with "Email" in the globals; without clearing them the window would
    // open on it and not on the printer.
    clearReportSettings();
    open();
    EXPECT_TRUE(user_.hidden("?NUV:CORREO"));  // not while printing
    ASSERT_TRUE(user_.type("?NUV:DESTINO", "Email"));
    // "Email" writes its pages to files too, so a usable name is needed before OK can get as far
    // as the recipient.
    ASSERT_TRUE(user_.type("?NUV:TMPFILE", dir_.file("mvi")));
    EXPECT_EQ(user_.hidden("?NUV:CORREO"), !c.asked);
    if (c.asked) {
      expectRefusal("Digite el correo del destinatario", "?NUV:CORREO");
      ASSERT_TRUE(user_.type("?NUV:CORREO", "jefe @empresa.co"));
      expectRefusal("El correo jefe @empresa.co no es valido", "?NUV:CORREO");
      ASSERT_TRUE(user_.type("?NUV:CORREO", "jefe@empresa.co"));
    }
    accept();
    EXPECT_EQ(NUV::DESTINO.get(), "Email");
    // An address found elsewhere is not copied here; the global holds just what was asked for.
    EXPECT_EQ(NUV::CORREO.get(), c.asked ? "jefe@empresa.co" : "");
  }
}

// No scripted user is started, so O_GETDEV runs on the test thread with no window to show and must
// return at once, leaving the settings and the request alone.
TEST_P(DeviceChoice, WithoutAFrontEndTheSettingsStandAsTheyAre) {
  NUV::DESTINO.set("Archivo");
  NUV::TMPFILE.set(dir_.file("mvi"));
  ui::threadState().GlobalRequest = ui::Request::Insert;
  nuv40::O_GETDEV();
  EXPECT_EQ(ui::threadState().GlobalRequest, ui::Request::Insert);
  EXPECT_EQ(NUV::DESTINO.get(), "Archivo");
  EXPECT_EQ(NUV::TMPFILE.get(), dir_.file("mvi"));
  EXPECT_EQ(NUV::PROCESO.get(), "Velt1:RptMVI");
  // The test thread goes on to run other tests, which should not inherit the request.
  ui::threadState().GlobalRequest = ui::Request::None;
}

VELT1_ON_BOTH_ENGINES(DeviceChoice);

}  // namespace
}  // namespace velt1::test
