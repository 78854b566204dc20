// `velt1 run` as a process, on both engines: a script that passes, one that
// fails an expectation, one with a malformed line and one that waits for a
// window that never opens.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    script_ = fs::temp_directory_path() / ("velt1-script-" + std::to_string(getpid()) + ".jsonl");
  }
  void TearDown() override {
    fs::remove(script_);
    EngineTest::TearDown();
  }

  HostRun run(const std::vector<std::string>& lines, const std::string& timeout = "5",
              const std::string& procedure = "VELT1:DEMOMVI") {
    std::ofstream out(script_);
    for (const std::string& line : lines) out << line << "\n";
    out.close();
    return runHost({"run", procedure, "--script", script_.string(), "--database", url(), "--company",
                    "EMP01", "--warehouse", "01", "--year", "2024", "--month", "03", "--user", "ana",
                    "--timeout", timeout});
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

VELT1_ON_BOTH_ENGINES(RunCommand);

}  // namespace
}  // namespace velt1::test
