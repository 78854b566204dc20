// The price-list and payment-form procedures through `velt1 run` on a
// demonstration database of each engine, and their place in the menu.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/engines.h"
#include "support/host_program.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

class RunPricing : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const HostRun init =
        runHost({"init", "--database", url(), "--demo"}, HostOptions{{}, {"VELT1_PWHASH=min", "VELT1_PASSWORD=" + kPassword}, {}});
    ASSERT_EQ(init.status, 0) << init.err;
    script_ = fs::temp_directory_path() / ("velt1-pricing-" + std::to_string(getpid()) + ".jsonl");
  }
  void TearDown() override {
    fs::remove(script_);
    EngineTest::TearDown();
  }

  static inline const std::string kPassword = "Clave-demo-77";

  HostRun run(const std::string& procedure, const std::vector<std::string>& lines) {
    std::ofstream out(script_);
    for (const std::string& line : lines) out << line << "\n";
    out.close();
    return runHost({"run", procedure, "--script", script_.string(), "--database", url(), "--company", "01",
                    "--warehouse", "01", "--year", "2024", "--month", "03", "--user", "demo", "--timeout", "5"},
                   HostOptions{{}, {"VELT1_PASSWORD=" + kPassword}, {}});
  }

  fs::path script_;
};

TEST_P(RunPricing, ThePaymentFormListShowsTheDemonstrationForms) {
  const std::string window = R"({"window":"Seleccionar Forma de Pago"})";
  const HostRun r = run("VELT1:SLCFPF", {window, R"({"rows":"?Browse:1","count":2})",
                                         R"({"expect":"?Select:2","hidden":true})", R"({"press":"?Close"})"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

VELT1_ON_BOTH_ENGINES(RunPricing);

}  // namespace
}  // namespace velt1::test
