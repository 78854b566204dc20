// A demonstration database of each engine and `velt1 run` over it, signed on
// as the demonstration user in company 01, warehouse 01, March 2024: the
// fixture of the tests that drive procedures through the host program.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/db/connection.h"
#include "support/engines.h"
#include "support/host_program.h"

namespace velt1::test {

class DemoRunTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const HostRun init =
        runHost({"init", "--database", url(), "--demo"}, HostOptions{{}, {"VELT1_PASSWORD=" + kPassword}, {}});
    ASSERT_EQ(init.status, 0) << init.err;
    script_ = std::filesystem::temp_directory_path() / ("velt1-run-" + std::to_string(getpid()) + ".jsonl");
  }
  void TearDown() override {
    std::filesystem::remove(script_);
    EngineTest::TearDown();
  }

  static inline const std::string kPassword = "Clave-demo-77";

  // Plays `lines` as the script of `procedure`; `extra` are further options.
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

  std::unique_ptr<db::Connection> connect() {
    db::DbError error;
    return db::Connection::open(url(), error);
  }
  // The first column of the first row of `sql`, or "(sin filas)".
  std::string scalar(const std::string& sql) {
    auto conn = connect();
    auto rows = conn->query(sql);
    return rows->next() ? rows->text(0) : "(sin filas)";
  }

  std::filesystem::path script_;
};

}  // namespace velt1::test
