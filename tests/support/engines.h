// Database engines for tests: every test that touches data runs once on
// SQLite (a temporary file per test, in WAL mode) and once on PostgreSQL (one
// schema per test in the run's throwaway cluster).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace velt1::test {

enum class Engine { Sqlite, Postgres };

std::string engineName(const ::testing::TestParamInfo<Engine>& info);
void PrintTo(Engine engine, std::ostream* out);

// Connection settings of the run's PostgreSQL cluster, when it is up.
std::optional<std::string> postgresConninfo();

// A fresh, empty database for one test: a file in a folder of its own for
// SQLite, a schema for PostgreSQL (its connection string sets search_path to
// it). The PostgreSQL half skips when no cluster runs, and fails instead when
// CI is set.
class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  Engine engine() const { return GetParam(); }
  // SQLite: the database file. PostgreSQL: a libpq connection string.
  const std::string& location() const { return location_; }
  // The database's URL as Connection::open takes it ("sqlite:FILE" or conninfo).
  std::string url() const { return engine() == Engine::Sqlite ? "sqlite:" + location_ : location_; }
  const std::string& schema() const { return schema_; }
  // SQLite: the test's own folder, which holds the database; empty on
  // PostgreSQL.
  std::filesystem::path folder() const { return folder_ ? folder_->path() : std::filesystem::path(); }

 private:
  std::string location_;
  std::string schema_;
  std::unique_ptr<TempFolder> folder_;
};

}  // namespace velt1::test

#define VELT1_ON_BOTH_ENGINES(Suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                             \
                           ::testing::Values(::velt1::test::Engine::Sqlite,            \
                                             ::velt1::test::Engine::Postgres),         \
                           ::velt1::test::engineName)
