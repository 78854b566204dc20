/*
 * Gives each test a fresh database on the engine its parameter names and takes it away afterwards.
 * SetUp makes either a temporary folder with a file name in it or a uniquely named schema on the
 * PostgreSQL cluster, and leaves the result in location_, from which url() is built. TearDown goes
 * by folder_ or schema_ to undo what was made. The schema statements run over short connections of
 * their own, apart from those a test opens.
 */
#include "support/engines.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "components/nuv40/passwords.h"

namespace velt1::test {
namespace {

std::atomic<int> counter{0};

#ifdef VELT1_TEST_MINIMUM_PASSWORD_COST
// Password hashes made in the test programs take libsodium's weakest limits.
[[maybe_unused]] const bool kCheapHashes = (nuv40::setPasswordLimits(nuv40::minimumLimits()), true);
#endif

bool runOnServer(const std::string& conninfo, const std::string& sql, std::string& error) {
  PGconn* conn = PQconnectdb(conninfo.c_str());
  bool ok = PQstatus(conn) == CONNECTION_OK;
  if (ok) {
    PGresult* result = PQexec(conn, sql.c_str());
    ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok) error = PQerrorMessage(conn);
    PQclear(result);
  } else {
    error = PQerrorMessage(conn);
  }
  PQfinish(conn);
  return ok;
}

// The process id keeps apart test programs running at once, the counter keeps apart tests within
// one: process 812 yields 812_0, then 812_1.
std::string uniqueSuffix() {
  return std::to_string(getpid()) + "_" + std::to_string(counter++);
}

}  // namespace

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

void PrintTo(Engine engine, std::ostream* out) {
  *out << (engine == Engine::Sqlite ? "SQLite" : "PostgreSQL");
}

std::optional<std::string> postgresConninfo() {
  std::ifstream in(std::string(VELT1_PG_STATE) + "/conninfo");
  std::string line;
  if (!in || !std::getline(in, line) || line.empty()) return std::nullopt;
  return line;
}

void EngineTest::SetUp() {
  if (engine() == Engine::Sqlite) {
    folder_ = std::make_unique<TempFolder>();
    ASSERT_FALSE(folder_->path().empty()) << "no temporary folder for the database";
    location_ = (*folder_ / "velt1.db").string();
    return;
  }
  const auto conninfo = postgresConninfo();
  if (!conninfo) {
    if (std::getenv("CI") != nullptr) FAIL() << "no PostgreSQL test cluster while CI is set";
    GTEST_SKIP() << "no PostgreSQL test cluster";
  }
  schema_ = "t_" + uniqueSuffix();
  std::string error;
  ASSERT_TRUE(runOnServer(*conninfo, "CREATE SCHEMA " + schema_, error)) << error;
  location_ = *conninfo + " options='-c search_path=" + schema_ + "'";
}

void EngineTest::TearDown() {
  if (engine() == Engine::Sqlite) {
    folder_.reset();
    return;
  }
  // GoogleTest calls TearDown after a skipped or failed SetUp too, and then there is no schema to
  // drop.
  if (schema_.empty()) return;
  std::string error;
  runOnServer(*postgresConninfo(), "DROP SCHEMA " + schema_ + " CASCADE", error);
}

}  // namespace velt1::test
