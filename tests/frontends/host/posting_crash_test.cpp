// `velt1 run` posting twenty lines through the transaction browse, killed at
// a random moment, several times over one database, on both engines: after
// every kill each line has its balance and each balance equals its lines.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/db/connection.h"
#include "support/balance_check.h"
#include "support/engines.h"
#include "support/host_program.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

// Used twice, when the account is set up and when the posting run signs on, so the two cannot
// drift apart.
constexpr std::string_view kPassword = "Clave-de-ana-7";

class PostingCrash : public EngineTest {
 protected:
  // The order matters: the database is initialised first, the user has to exist before a password
  // and rights can be given, and the test's own connection opens on the finished database. The
  // rows then form the smallest set the browse is given to post against, all under company EMP01,
  // the one named in post().
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dir_ = folder_.path();
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(runHost({"init", "--database", url()}).status, 0);
    admin({"add-user", "ana", "--group", "VEN"});
    admin({"set-password", "ana"}, std::string(kPassword) + "\n");
    admin({"grant", "ana", "*", "--insert", "--change", "--delete", "--view"});
    db::DbError error;
    conn_ = db::Connection::open(url(), error);
    ASSERT_NE(conn_, nullptr) << error.fileError;
    for (const char* sql :
         {"INSERT INTO EPR (COMPANIA, NOMBRE) VALUES ('EMP01', 'Empresa Uno')",
          "INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP01', '01', 'Principal')",
          "INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, DESCRIPCION) VALUES ('EMP01', '01', '2024', '03', 'Marzo')",
          "INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR, SOL_CANTIDAD, TP_COSTO, "
          "IND_UNIDAD, CTL_EXIST) VALUES ('EMP01', '01', 'Entrada', '01', '1', 'DB', '1', 'U', '0', '0')",
          "INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND, TIPO) VALUES "
          "('EMP01', '01', 'A-1', 'Tornillo', 'UN', 'U'), ('EMP01', '01', 'B-2', 'Tuerca', 'UN', 'U')",
          "INSERT INTO UNI (COMPANIA, BODEGA, UND, DESCRIPCION) VALUES ('EMP01', '01', 'UN', 'Unidad')",
          "INSERT INTO MVI (CNSMVI, COMPANIA, BODEGA, ANO, MES, TRANS, DOCTO) VALUES "
          "(11, 'EMP01', '01', '2024', '03', '01', 'DOC-A')"}) {
      ASSERT_TRUE(conn_->execute(sql).ok()) << sql;
    }
  }
  // The test's own connection is closed before the base class takes its engine down.
  void TearDown() override {
    conn_.reset();
    EngineTest::TearDown();
  }

  // Wraps the given words as "admin ... --database url". The input goes to the program's standard
  // input, which is how the password is handed over. A failed ASSERT here leaves only this helper.
  void admin(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), "admin");
    args.insert(args.end(), {"--database", url()});
    ASSERT_EQ(runHost(args, HostOptions{{}, {"VELT1_PWHASH=min"}, input}).status, 0);
  }

  // Twenty lines on the browse's first header, alternating two items.
  fs::path script() {
    const fs::path path = dir_ / "post.jsonl";
    // The stream is closed when the function returns, so the file is complete before a run reads
    // it.
    std::ofstream out(path);
    const std::string browse = R"({"window":"Movimiento de Inventarios"})";
    out << browse << "\n"
        << R"({"set":"?GLO:ANO","value":"2024"})" << "\n"
        << R"({"set":"?GLO:MES","value":"03"})" << "\n"
        << R"({"select":"?Browse:1","row":1})" << "\n";
    // Odd lines go to B-2 and even ones to A-1, with the line number as quantity. A full run
    // therefore adds 1 + 3 + ... + 19 = 100 to B-2 and 2 + 4 + ... + 20 = 110 to A-1. Each round
    // ends by waiting for the browse, so the next insert starts only once the form is gone.
    for (int i = 1; i <= 20; ++i) {
      out << R"({"press":"?Insert"})" << "\n"
          << R"({"window":"Registro del Movimiento de Inventario"})" << "\n"
          << fmt::format(R"({{"set":"?MVM:ARTICULO","value":"{}"}})", i % 2 == 0 ? "A-1" : "B-2") << "\n"
          << fmt::format(R"({{"set":"?MVM:Q_MVMES","value":"{}"}})", i) << "\n"
          << R"({"set":"?MVM:COSTO","value":"2"})" << "\n"
          << R"({"press":"?OK"})" << "\n"
          << browse << "\n";
    }
    out << R"({"press":"?Close"})" << "\n";
    return path;
  }

  // A killAfter of zero lets the run go to its end, as the first, measured run does.
  HostRun post(const fs::path& steps, std::chrono::milliseconds killAfter) {
    return runHost({"run", "VELT1:BRWMVI", "--script", steps.string(), "--database", url(), "--company", "EMP01",
                    "--warehouse", "01", "--year", "2024", "--month", "03", "--user", "ana", "--timeout", "20"},
                   HostOptions{dir_, {"VELT1_PASSWORD=" + std::string(kPassword)}, {}, killAfter});
  }

  std::vector<std::string> mismatches() { return balanceMismatches(*conn_); }
  // Gives -1 when the query returns no row, which cannot pass for a real count.
  int lines() {
    auto rows = conn_->query("SELECT COUNT(*) FROM MVM");
    return rows->next() ? static_cast<int>(rows->integer(0)) : -1;
  }

  TempFolder folder_;
  fs::path dir_;
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(PostingCrash, AKilledPostingLeavesEveryLineWithItsBalance) {
  const fs::path steps = script();
  // How long the twenty postings take here, then kills at random moments
  // within that span.
  const auto start = std::chrono::steady_clock::now();
  // The full run both measures the time and proves that the script works, since a script failing
  // on its own would make the kills meaningless. Its twenty lines stay in the database for the
  // trials that follow.
  const HostRun whole = post(steps, std::chrono::milliseconds(0));
  const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
  ASSERT_EQ(lines(), 20);
  EXPECT_TRUE(mismatches().empty()) << ::testing::PrintToString(mismatches());

  std::mt19937 random(std::random_device{}());
  // Kills fall between a fifth of the measured time and all of it: for a run of 10000 ms, between
  // 2000 and 10000 ms.
  std::uniform_int_distribution<long long> moment(span.count() / 5, span.count());
  int killed = 0;
  for (int trial = 0; trial < 6; ++trial) {
    // The count is taken anew for each trial, because lines posted before a kill stay and add up
    // over the trials.
    const int before = lines();
    const auto at = std::chrono::milliseconds(moment(random));
    const HostRun run = post(steps, at);
    // A status of -1 marks a killed run. One that ends before its moment comes is not counted, yet
    // the checks below hold for it too.
    if (run.status == -1) ++killed;
    SCOPED_TRACE(fmt::format("killed after {} ms, {} lines before", at.count(), before));
    // How many lines a killed run managed to post is open, so only the lower bound is fixed: lines
    // stored earlier must not disappear.
    EXPECT_GE(lines(), before);
    EXPECT_TRUE(mismatches().empty()) << ::testing::PrintToString(mismatches());
  }
  // Without this the test would pass even if every run had finished before its kill.
  EXPECT_GT(killed, 0) << "no run was killed while posting";
}

VELT1_ON_BOTH_ENGINES(PostingCrash);

}  // namespace
}  // namespace velt1::test
