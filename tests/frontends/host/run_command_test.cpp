// `velt1 run` as a process, on both engines: a script that passes, one that
// fails an expectation, one with a malformed line and one that waits for a
// window that never opens; signing on through `velt1 admin` users, refused
// sign-ons, and password hashes in place of passwords.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/db/connection.h"
#include "support/engines.h"
#include "support/host_program.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

class RunCommand : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const HostRun init = runHost({"init", "--database", url()});
    ASSERT_EQ(init.status, 0) << init.err;
    admin({"add-user", "ana", "--group", "VEN"});
    admin({"set-password", "ana"}, kPassword + "\n");
    admin({"grant", "ana", "*", "--insert", "--change", "--delete", "--view"});
    script_ = fs::temp_directory_path() / ("velt1-script-" + std::to_string(getpid()) + ".jsonl");
  }
  void TearDown() override {
    fs::remove(script_);
    EngineTest::TearDown();
  }

  static inline const std::string kPassword = "Clave-de-ana-7";

  void admin(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), "admin");
    args.insert(args.end(), {"--database", url()});
    const HostRun r = runHost(args, HostOptions{{}, {"VELT1_PWHASH=min"}, input});
    ASSERT_EQ(r.status, 0) << r.err;
  }

  HostRun run(const std::vector<std::string>& lines, const std::string& timeout = "5",
              const std::string& procedure = "VELT1:DEMOMVI", const std::string& user = "ana",
              const std::string& password = kPassword, const std::vector<std::string>& extra = {}) {
    std::ofstream out(script_);
    for (const std::string& line : lines) out << line << "\n";
    out.close();
    std::vector<std::string> args{"run", procedure, "--script", script_.string(), "--database", url(),
                                  "--company", "EMP01", "--warehouse", "01", "--year", "2024", "--month", "03",
                                  "--user", user, "--timeout", timeout};
    args.insert(args.end(), extra.begin(), extra.end());
    return runHost(args, HostOptions{{}, {"VELT1_PASSWORD=" + password}, {}});
  }

  std::string count(const std::string& where) {
    db::DbError error;
    auto conn = db::Connection::open(url(), error);
    auto rows = conn->query("SELECT COUNT(*) FROM MVI WHERE " + where);
    return rows->next() ? rows->text(0) : "?";
  }

  fs::path script_;
};

const std::string kWindow = R"({"window":"Demostracion Movimiento de Inventarios"})";

TEST_P(RunCommand, APassingScriptSavesAndEndsZero) {
  const HostRun r = run({kWindow, R"({"set":"?MVI:TRANS","value":"01"})", R"({"set":"?MVI:DOCTO","value":"F-7"})",
                         R"({"expect":"?MVI:DOCTO","text":"F-7","hidden":false,"disabled":false})",
                         R"({"press":"?OK"})"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"("opened":"Demostracion Movimiento de Inventarios")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("ok":true)"), std::string::npos) << r.out;
  EXPECT_EQ(count("MVI.DOCTO = 'F-7' AND MVI.COMPANIA = 'EMP01' AND MVI.MES = '03'"), "1");
}

TEST_P(RunCommand, AFailedExpectationEndsOne) {
  const HostRun r = run({kWindow, R"({"set":"?MVI:DOCTO","value":"F-8"})",
                         R"({"expect":"?MVI:DOCTO","text":"otra cosa"})", R"({"close":true})"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find(R"("ok":false)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("text":"F-8")"), std::string::npos) << r.out;
  EXPECT_EQ(count("1 = 1"), "0");
}

TEST_P(RunCommand, AMalformedLineEndsTwoWithItsNumberBeforeAnythingRuns) {
  const HostRun r = run({kWindow, R"({"set":"?MVI:TRANS","value":"01"})", R"({"press": )", R"({"press":"?OK"})"});
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_NE(r.err.find("linea 3"), std::string::npos) << r.err;
  EXPECT_EQ(count("1 = 1"), "0");
  const HostRun unknown = run({R"({"dance":"?OK"})"});
  EXPECT_EQ(unknown.status, 2);
}

TEST_P(RunCommand, AWindowThatNeverOpensEndsThreeByTimeOut) {
  const HostRun r = run({R"({"window":"Ventana Que No Existe"})"}, "1");
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_NE(r.out.find(R"("error")"), std::string::npos) << r.out;
}

TEST_P(RunCommand, TheDemonstrationListOpensItsFormAndShowsTheNewRow) {
  const std::string list = R"({"window":"Demostracion Lista de Movimientos"})";
  const HostRun r = run({list, R"({"rows":"?Browse:1","count":0})", R"({"press":"?Insert:2"})", kWindow,
                         R"({"set":"?MVI:TRANS","value":"02"})", R"({"press":"?OK"})", list,
                         R"({"rows":"?Browse:1","count":1})", R"({"close":true})"},
                        "5", "VELT1:DEMOBRWMVI");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"("closed":"Demostracion Lista de Movimientos")"), std::string::npos) << r.out;
  EXPECT_EQ(count("MVI.TRANS = '02' AND MVI.ANO = '2024'"), "1");
}

TEST_P(RunCommand, TheTransactionBrowseRunsFromTheCommandLine) {
  const std::string browse = R"({"window":"Movimiento de Inventarios"})";
  const HostRun r = run({browse, R"({"rows":"?Browse:1","count":0})", R"({"set":"?GLO:ANO","value":"2024"})",
                         R"({"set":"?GLO:MES","value":"07"})", R"({"window":"Periodos de Inventario"})",
                         R"({"press":"?Close"})", browse, R"({"expect":"?GLO:MES","text":"07"})",
                         R"({"press":"?Close"})"},
                        "5", "VELT1:BRWMVI");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"("opened":"Periodos de Inventario")"), std::string::npos) << r.out;
}

// `--today` runs a command as on another day: the demonstration periods of
// 2031 exist, and the browse takes February 2031 without asking for a
// period; a day that does not exist is refused.
TEST_P(RunCommand, TodayRunsACommandAsOnTheDayGiven) {
  const HostOptions demo{{}, {"VELT1_PASSWORD=" + kPassword, "VELT1_PWHASH=min"}, {}};
  const HostRun bad = runHost({"--today", "2031-02-30", "init", "--database", url()}, demo);
  EXPECT_EQ(bad.status, 2) << bad.err;
  EXPECT_NE(bad.err.find("--today"), std::string::npos) << bad.err;
  const HostRun init = runHost({"--today", "2031-02-10", "init", "--database", url(), "--demo"}, demo);
  ASSERT_EQ(init.status, 0) << init.out << init.err;
  std::ofstream(script_) << R"({"window":"Movimiento de Inventarios "})" << "\n"
                         << R"({"set":"?GLO:ANO","value":"2031"})" << "\n"
                         << R"({"set":"?GLO:MES","value":"02"})" << "\n"
                         << R"({"expect":"?GLO:MES","text":"02"})" << "\n"
                         << R"({"expect":"?Insert:3","disabled":false})" << "\n"
                         << R"({"press":"?Close"})" << "\n";
  const HostRun r = runHost({"--today", "2031-02-10", "run", "VELT1:BRWMVI", "--script", script_.string(), "--database",
                             url(), "--user", "demo", "--company", "01", "--warehouse", "01", "--year", "2031",
                             "--month", "02", "--timeout", "5"},
                            demo);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Periodos de Inventario"), std::string::npos) << r.out;
}

TEST_P(RunCommand, ARefusedSignOnEndsFourWithoutAWindow) {
  struct Case {
    const char* what;
    std::string user, password;
  };
  const std::vector<Case> cases{{"wrong password", "ana", "otra-clave"},
                                {"password of another case", "ana", "clave-de-ana-7"},
                                {"unknown user", "pedro", kPassword},
                                {"no password", "ana", ""}};
  for (const Case& c : cases) {
    const HostRun r = run({kWindow, R"({"close":true})"}, "2", "VELT1:DEMOMVI", c.user, c.password);
    EXPECT_EQ(r.status, 4) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.find("opened"), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.err.find("usuario o clave no validos"), std::string::npos) << c.what << "\n" << r.err;
    if (!c.password.empty()) {
      EXPECT_EQ(r.err.find(c.password), std::string::npos) << c.what;
    }
  }
}

TEST_P(RunCommand, ANewPasswordReplacesTheOldOne) {
  admin({"set-password", "ana"}, "Nueva-clave\n");
  EXPECT_EQ(run({kWindow, R"({"close":true})"}, "2").status, 4);
  const HostRun r = run({kWindow, R"({"close":true})"}, "5", "VELT1:DEMOMVI", "ana", "Nueva-clave");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_P(RunCommand, TheDatabaseHoldsOnlyAHashOfThePassword) {
  db::DbError error;
  auto conn = db::Connection::open(url(), error);
  ASSERT_NE(conn, nullptr) << error.text;
  auto rows = conn->query("SELECT CLAVE FROM NUS WHERE USUARIO = 'ana'");
  ASSERT_TRUE(rows->next());
  const std::string stored = rows->text(0);
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  EXPECT_EQ(stored.find(kPassword), std::string::npos);
  conn.reset();
  if (engine() == Engine::Sqlite) {
    std::ifstream file(location(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(kPassword), std::string::npos);
  }
}

TEST_P(RunCommand, AdminRefusesAPasswordOnTheCommandLineAndUnknownUsers) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases{{{"set-password", "ana", kPassword}, 2},
                                {{"add-user", "ana"}, 1},
                                {{"set-password", "nadie"}, 1},
                                {{"grant", "ana"}, 2},
                                {{"revoke", "ana", "*", "--view"}, 2}};
  for (const Case& c : cases) {
    std::vector<std::string> args{"admin"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--database", url()});
    const HostRun r = runHost(args, HostOptions{{}, {"VELT1_PWHASH=min"}, "x\n"});
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << r.err;
  }
  EXPECT_EQ(run({kWindow, R"({"close":true})"}, "5").status, 0);
}

TEST_P(RunCommand, TheDemonstrationUserSignsOnWithEveryRight) {
  // Without VELT1_PASSWORD the password is generated and printed once.
  const HostRun first = runHost({"init", "--database", url(), "--demo"}, HostOptions{{}, {"VELT1_PWHASH=min"}, {}});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string marker = "su clave es: ";
  const auto at = first.out.find(marker);
  ASSERT_NE(at, std::string::npos) << first.out;
  const std::string password = first.out.substr(at + marker.size(), 16);
  EXPECT_EQ(first.out.find('\n', at), at + marker.size() + 16);

  const HostRun again = runHost({"init", "--database", url(), "--demo"}, HostOptions{{}, {"VELT1_PWHASH=min"}, {}});
  EXPECT_EQ(again.out.find(marker), std::string::npos) << again.out;

  const HostRun r = run({kWindow, R"({"set":"?MVI:TRANS","value":"01"})", R"({"press":"?OK"})"}, "5",
                        "VELT1:DEMOMVI", "demo", password);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

#ifdef VELT1_HAS_QT
// The width and height of a PNG file from its header; zeros when it is none.
std::pair<int, int> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  const auto number = [&](std::size_t at) {
    int n = 0;
    for (std::size_t i = at; i < at + 4; ++i) n = n * 256 + static_cast<unsigned char>(bytes[i]);
    return n;
  };
  return {number(16), number(20)};
}

TEST_P(RunCommand, ScreenshotsAreSavedAsNumberedPicturesOfEachChangedWindow) {
  const fs::path folder = fs::temp_directory_path() / ("velt1-shots-" + std::to_string(getpid()));
  fs::remove_all(folder);
  const std::string list = R"({"window":"Demostracion Lista de Movimientos"})";
  const HostRun r = run({list, R"({"press":"?Insert:2"})", kWindow, R"({"set":"?MVI:TRANS","value":"02"})",
                         R"({"expect":"?MVI:TRANS","text":"02"})", R"({"press":"?OK"})", list, R"({"close":true})"},
                        "5", "VELT1:DEMOBRWMVI", "ana", kPassword, {"--screenshots", folder.string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The list, the empty form, the form with its transaction, then the list
  // again (once more when its new row came after the form closed).
  ASSERT_GE(names.size(), 4u) << ::testing::PrintToString(names);
  ASSERT_LE(names.size(), 5u) << ::testing::PrintToString(names);
  EXPECT_EQ(names[0], "001-Demostracion-Lista-de-Movimientos.png");
  EXPECT_EQ(names[1], "002-Demostracion-Movimiento-de-Inventarios.png");
  EXPECT_EQ(names[2], "003-Demostracion-Movimiento-de-Inventarios.png");
  for (std::size_t i = 3; i < names.size(); ++i) {
    EXPECT_EQ(names[i], fmt::format("{:03}-Demostracion-Lista-de-Movimientos.png", i + 1));
  }
  for (const std::string& name : names) {
    const auto [width, height] = pngSize(folder / name);
    EXPECT_GT(width, 200) << name;
    EXPECT_GT(height, 100) << name;
  }
  fs::remove_all(folder);
}
#endif

VELT1_ON_BOTH_ENGINES(RunCommand);

}  // namespace
}  // namespace velt1::test
