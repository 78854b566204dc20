// The mail of report pages, against a small SMTP receiver on 127.0.0.1 (or
// a port where nothing listens), on both engines: the user's mail address
// lives in the database.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/nuv40/security_admin.h"
#include "interfaces/nuv40_output.h"
#include "platform/report/text_file.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/scripted_user.h"
#include "support/database_test.h"
#include "support/scripted_user.h"
#include "platform/report/temp_dir.h"
#include "smtp_receiver.h"

namespace velt1::test {
namespace {

using report::testing::TempDir;
using report::testing::readAll;
using report::testing::writeAll;

// Gathers six bits per character and puts out a byte whenever eight or more are held: "YW5h" holds
// 24, 22, 57 and 33, which come out as the three bytes of "ana".
std::string decodeBase64(std::string_view text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+') value = 62;
    else if (c == '/') value = 63;
    // Padding and the CR LF of a wrapped body have no value and are skipped, so the body can be
    // passed in as it was received.
    if (value < 0) continue;
    // Old bits may fall off the top of the buffer without harm: at most 12 bits are still waiting
    // to be read, and the mask below takes just eight of them.
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// The bytes of the attachment named `name` in a received message; nullopt
// when it has none of that name.
std::optional<std::string> attachment(const std::string& data, const std::string& name) {
  // The closing quote is part of the search, so a longer name that begins the same way does not
  // match.
  const std::size_t named = data.find("filename=\"" + name + "\"");
  if (named == std::string::npos) return std::nullopt;
  // The part's headers end at the first blank line after the name, and its body ends at the line
  // break before the next boundary. A start that was not found makes the second search fail too,
  // so one check after both is enough.
  const std::size_t start = data.find("\r\n\r\n", named);
  const std::size_t end = data.find("\r\n--", start);
  if (start == std::string::npos || end == std::string::npos) return std::nullopt;
  // Skips the four characters of the blank line itself.
  return decodeBase64(data.substr(start + 4, end - start - 4));
}

// Each test mails the same two-page report for the user "ana" and changes the settings, the user's
// address or the files beforehand. mail() plays the person at the screen while O_ENVIARMAIL runs,
// and expectTold() builds on it for the cases that must end in a message.
class ReportMail : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    ASSERT_TRUE(nuv40::addUser("ana", "VEN").ok());
    NUV::USUARIO.set("ana");
    settings_.emplace(dir_.file("VELT1.INI"));
    // The output services get a bare pointer to settings_, which TearDown takes back before the
    // member is destroyed.
    nuv40::setSettingsManager(&*settings_);
    reset();
  }

  // A two-page report to mail, a user with a mail address, and a server
  // where nothing listens.
  void reset() {
    // Called by SetUp and again before each case of a table, so whatever the last case removed or
    // changed is put back first.
    ASSERT_TRUE(nuv40::setUserMail("ana", "ana@empresa.co").ok());
    NUV::CORREO.set({});
    // Update leaves the keys it is not given, so without this a Seguridad or Usuario from an
    // earlier case would stay in force.
    settings_->RemoveSection("Correo");
    configure({{"Servidor", "127.0.0.1"}, {"Puerto", std::to_string(SmtpReceiver::closedPort())},
               {"Remitente", "reportes@velt1.test"}});
    // The length is given because the text holds zero bytes; built from the bare literal, the
    // string would end after its first byte. Bytes outside ASCII show whether the page travels as
    // binary.
    page1_ = std::string("\x01\x00\x09\x00page one \xff\xfe", 14);
    // These 3008 bytes become 4012 base64 characters, more than an SMTP line may hold, so the body
    // has to arrive in several lines.
    page2_ = std::string(3000, '\x7f') + "page two";
    writeAll(dir_.file("rep001.wmf"), page1_);
    writeAll(dir_.file("rep002.wmf"), page2_);
    writeIndex({dir_.file("rep001.wmf"), dir_.file("rep002.wmf")});
  }
  void TearDown() override {
    nuv40::setSettingsManager(nullptr);
    DatabaseTest::TearDown();
  }

  // Merges the given keys into the section and keeps the others, which lets a test change the port
  // alone and still have the server and sender from reset().
  void configure(const ui::INIClass::Values& values) { ASSERT_EQ(settings_->Update("Correo", values), Level::Benign); }
  void unset(const std::string& key) { settings_->Remove("Correo", key); }

  // The page index as the report frame writes it: its geometry line, then the pages.
  void writeIndex(const std::vector<std::string>& pages) {
    report::TextFile index(5000);
    index.setName(indexFile());
    ASSERT_TRUE(index.create());
    ASSERT_TRUE(index.open(report::FileAccess::ReadWrite, report::FileShare::DenyWrite));
    // This record comes before the pages and is not one of them: an index that holds nothing else
    // counts as having no pages.
    index.record() = "#REPORT,AT(344,1667,7875,8542),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,208)";
    ASSERT_TRUE(index.add());
    for (const std::string& page : pages) {
      index.record() = page;
      ASSERT_TRUE(index.add());
    }
    ASSERT_TRUE(index.close());
  }
  std::string indexFile() const { return dir_.file("rep.pqz"); }

  // Mails the index as the report frame does; answers the message shown,
  // if any.
  std::optional<ui::SeenMessage> mail(const std::string& recipient = {}) {
    // The mail runs inside start() while this thread waits for the message and answers it, so the
    // lambda takes its own copies of the strings.
    ui::ScriptedUser user(failTest());
    const std::string index = indexFile();
    user.start([index, recipient] {
      nuv40::O_ENVIARMAIL(0, "Ferreteria Central", recipient, "", "", index, "Velt1:RptMVI", 1, "");
    });
    std::optional<ui::SeenMessage> seen;
    // A message is waited for only when the test has announced one through expectTold().
    if (expectMessage_) {
      seen = user.waitMessage();
      if (seen) user.answer(ui::kButtonOk);
    }
    // The transcript and the files are examined after this, once the mail has ended.
    EXPECT_TRUE(user.finish());
    return seen;
  }

  // Leaves expectMessage_ set for the rest of the test, so a plain mail() after it would wait for
  // a message as well.
  void expectTold(const std::string& problem) {
    expectMessage_ = true;
    const std::optional<ui::SeenMessage> seen = mail();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "No se envio el reporte por correo.\n" + problem);
    EXPECT_EQ(seen->caption, "Correo");
    EXPECT_EQ(seen->icon, ui::Icon::Stop);
  }

  // The password file of the server's user.
  std::string passwordFile(mode_t mode) {
    // The file ends in a line break, as an editor would leave it. The mode is set with chmod after
    // writing, so the umask has no say in whether others can read it.
    const std::string file = dir_.file("clave");
    writeAll(file, "s3creta\n");
    ::chmod(file.c_str(), mode);
    return file;
  }

  // Declared before settings_ and therefore destroyed after it, since the INI file lies in this
  // directory.
  TempDir dir_;
  std::optional<ui::INIClass> settings_;
  std::string page1_;
  std::string page2_;
  bool expectMessage_ = false;
};

TEST_P(ReportMail, BothPagesReachTheUsersMailAddress) {
  SmtpReceiver receiver;
  // Replaces the closed port of reset() with the one the receiver listens on.
  configure({{"Puerto", std::to_string(receiver.port())}});
  mail();
  const SmtpTranscript& got = receiver.transcript();
  EXPECT_EQ(got.sender, "<reportes@velt1.test>");
  EXPECT_EQ(got.recipients, std::vector<std::string>{"<ana@empresa.co>"});
  EXPECT_NE(got.data.find("Subject: Reporte Velt1:RptMVI - Ferreteria Central\r\n"), std::string::npos) << got.data;
  EXPECT_NE(got.data.find("From: <reportes@velt1.test>\r\n"), std::string::npos);
  EXPECT_NE(got.data.find("To: <ana@empresa.co>\r\n"), std::string::npos);
  EXPECT_EQ(attachment(got.data, "rep001.wmf"), page1_);
  EXPECT_EQ(attachment(got.data, "rep002.wmf"), page2_);
  // The index lists the pages but is not itself sent.
  EXPECT_EQ(attachment(got.data, "rep.pqz"), std::nullopt);
  EXPECT_EQ(readAll(dir_.file("rep001.wmf")), page1_);
}

// Each row blanks the source that won in the row before, so the expected address moves one step
// down the order while the weaker sources stay filled in.
TEST_P(ReportMail, TheRecipientIsTheCallersTheUsersTheSettingOrTheOneAsked) {
  struct Case {
    const char* given;
    const char* user;
    const char* setting;
    const char* asked;
    const char* expected;
  };
  for (const Case& c : {
           Case{"jefe@empresa.co", "ana@empresa.co", "bodega@empresa.co", "otro@empresa.co", "jefe@empresa.co"},
           Case{"", "ana@empresa.co", "bodega@empresa.co", "otro@empresa.co", "ana@empresa.co"},
           Case{"", "", "bodega@empresa.co", "otro@empresa.co", "bodega@empresa.co"},
           Case{"", "", "", "otro@empresa.co", "otro@empresa.co"},
       }) {
    SCOPED_TRACE(c.expected);
    ASSERT_TRUE(nuv40::setUserMail("ana", c.user).ok());
    configure({{"Destinatario", c.setting}});
    NUV::CORREO.set(c.asked);
    // A new receiver per case keeps the recipients of earlier mails out of the transcript.
    SmtpReceiver receiver;
    configure({{"Puerto", std::to_string(receiver.port())}});
    mail(c.given);
    EXPECT_EQ(receiver.transcript().recipients, std::vector<std::string>{"<" + std::string(c.expected) + ">"});
  }
}

TEST_P(ReportMail, AnUnreachableServerIsToldAndNoFileIsLost) {
  // The port was picked at run time by reset(), so the expected text has to read it back.
  const std::string port = settings_->Fetch("Correo", "Puerto");
  expectTold("No hay conexion con el servidor de correo 127.0.0.1:" + port);
  EXPECT_EQ(readAll(dir_.file("rep001.wmf")), page1_);
  EXPECT_EQ(readAll(dir_.file("rep002.wmf")), page2_);
  EXPECT_TRUE(std::filesystem::exists(indexFile()));
}

TEST_P(ReportMail, ARefusedRecipientIsTold) {
  SmtpReceiver receiver("550 no existe");
  configure({{"Puerto", std::to_string(receiver.port())}});
  expectTold("El servidor de correo rechazo el envio (respuesta 550)");
  // Once the recipient is refused, the message itself must not be transmitted.
  EXPECT_TRUE(receiver.transcript().data.empty());
}

// Nothing listens on the configured port, so a mail that got as far as connecting would report the
// missing connection. Getting the specific problem instead shows that the check came first.
TEST_P(ReportMail, WhatCannotBeSentIsToldBeforeAnythingIsSent) {
  struct Case {
    std::string name;
    // Run inside the loop, after reset(); done while the table is being built, the changes would
    // be undone before the mail.
    std::function<void()> arrange;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"no server", [&] { unset("Servidor"); }, "No hay servidor de correo en la configuracion (Correo, Servidor)"},
      {"bad port", [&] { configure({{"Puerto", "25x"}}); }, "El puerto del servidor de correo no es valido: 25x"},
      {"bad security", [&] { configure({{"Seguridad", "MAXIMA"}}); },
       "La seguridad del correo debe ser SSL, STARTTLS o NINGUNA, no MAXIMA"},
      {"no sender", [&] { unset("Remitente"); },
       "Falta el correo del remitente en la configuracion (Correo, Remitente)"},
      {"no recipient", [&] { ASSERT_TRUE(nuv40::setUserMail("ana", "").ok()); },
       "No hay correo del destinatario: el usuario no tiene uno ni la configuracion"},
      {"no index", [&] { std::filesystem::remove(indexFile()); },
       "No se pudo abrir el indice de paginas " + indexFile()},
      {"index without pages", [&] { writeIndex({}); }, "El indice " + indexFile() + " no tiene paginas"},
      {"missing page", [&] { std::filesystem::remove(dir_.file("rep002.wmf")); },
       "No se encontro la pagina " + dir_.file("rep002.wmf")},
      {"password others can read",
       [&] { configure({{"Usuario", "ana"}, {"ArchivoClave", passwordFile(0644)}}); },
       "El archivo de la clave del correo " + dir_.file("clave") +
           " puede ser leido por otros usuarios: dejelo solo para su dueño"},
      {"password in the clear",
       [&] { configure({{"Usuario", "ana"}, {"ArchivoClave", passwordFile(0600)}, {"Seguridad", "NINGUNA"}}); },
       "La clave del correo no se envia sin cifrar: use Seguridad SSL o STARTTLS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.arrange();
    expectTold(c.problem);
  }
}

TEST_P(ReportMail, ThePasswordNeverTravelsWithoutEncryption) {
  SmtpReceiver receiver;
  configure({{"Puerto", std::to_string(receiver.port())}, {"Usuario", "ana"}, {"ArchivoClave", passwordFile(0600)}});
  // Seguridad is not set here, so this also fixes what happens without that key: the mail is given
  // up rather than sent in the clear.
  expectTold("El servidor de correo 127.0.0.1:" + std::to_string(receiver.port()) + " no ofrece conexion segura");
  const SmtpTranscript& got = receiver.transcript();
  EXPECT_EQ(got.raw.find("s3creta"), std::string::npos);
  EXPECT_EQ(got.raw.find("czNjcmV0YQ"), std::string::npos);  // its base64
  // The search above finds the password encoded by itself. Encoded together with the user name, as
  // AUTH PLAIN does, its base64 would read differently, so no command may even begin with AUTH.
  for (const std::string& command : got.commands) EXPECT_NE(command.rfind("AUTH", 0), 0u) << command;
  EXPECT_TRUE(got.data.empty());
}

VELT1_ON_BOTH_ENGINES(ReportMail);

}  // namespace
}  // namespace velt1::test
