// The vehicle request form and the pending item list through `velt1 run`
// on a demonstration database of each engine.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/db/connection.h"
#include "support/engines.h"
#include "support/host_program.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

const std::string kForm = R"({"window":"Registro de Solicitudes de Salida "})";

class RunVehicleRequests : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const HostRun init = runHost({"init", "--database", url(), "--demo"},
                                 HostOptions{{}, {"VELT1_PWHASH=min", "VELT1_PASSWORD=" + kPassword}, {}});
    ASSERT_EQ(init.status, 0) << init.err;
    script_ = fs::temp_directory_path() / ("velt1-vehicles-" + std::to_string(getpid()) + ".jsonl");
  }
  void TearDown() override {
    fs::remove(script_);
    EngineTest::TearDown();
  }

  static inline const std::string kPassword = "Clave-demo-77";

  HostRun run(const std::string& procedure, const std::vector<std::string>& lines,
              const std::vector<std::string>& extra = {}) {
    std::ofstream out(script_);
    for (const std::string& line : lines) out << line << "\n";
    out.close();
    std::vector<std::string> args{"run", procedure, "--script", script_.string(), "--database", url(),
                                  "--company", "01", "--warehouse", "01", "--year", "2024", "--month", "03",
                                  "--user", "demo", "--timeout", "5"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runHost(args, HostOptions{{}, {"VELT1_PASSWORD=" + kPassword}, {}});
  }

  std::string scalar(const std::string& sql) {
    db::DbError error;
    auto conn = db::Connection::open(url(), error);
    auto rows = conn->query(sql);
    return rows->next() ? rows->text(0) : "(sin filas)";
  }

  fs::path script_;
};

TEST_P(RunVehicleRequests, ANewRequestTakesItsVehicleAndIsChangedByWhere) {
  HostRun r = run("VELT1:FRMPAFVEC",
                  {kForm, R"({"set":"?PAF:COD_PIDIO","value":"F001"})",
                   R"({"expect":"?PAF:NOM_PIDIO","text":"Carlos Restrepo"})", R"({"press":"?Button8"})",
                   R"({"window":"Datos Adicionales"})", R"({"press":"?Select"})", kForm,
                   R"({"expect":"?PAF:IDAFILIADO","text":"71234567"})", R"({"press":"?OK"})"},
                  {"--request", "insert"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"({"response":"Completed"})"), std::string::npos) << r.out;
  EXPECT_EQ(scalar("SELECT TRAMITE || '|' || IDNAVEGACION || '|' || IDCONTRATANTE FROM PAF"), "1|VEH-001|D-01");

  const std::string key = scalar("SELECT CNSPAF FROM PAF");
  r = run("VELT1:FRMPAFVEC",
          {kForm, R"({"expect":"?PAF:IDNAVEGACION","text":"VEH-001"})", R"({"press":"?PAF:TRAMITE"})",
           R"({"press":"?OK"})"},
          {"--request", "change", "--where", "PAF:CNSPAF=" + key});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(scalar("SELECT TRAMITE || '|' || PEDIDO FROM PAF"), "4|D-01");
}

TEST_P(RunVehicleRequests, ThePendingItemListOpensEmptyWithoutADistributor) {
  const HostRun r = run("VELT1:SLCPAFD", {R"({"window":"Articulos Pendientes"})",
                                          R"({"rows":"?Browse:1","count":0})", R"({"press":"?Close"})"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"({"response":"Cancelled"})"), std::string::npos) << r.out;
}

VELT1_ON_BOTH_ENGINES(RunVehicleRequests);

}  // namespace
}  // namespace velt1::test
