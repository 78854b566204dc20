#include "pg_bench_cluster.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velt1::bench {
namespace {

std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

PgBenchCluster::PgBenchCluster() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velt1-bench-pg.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  state_ = pattern;
  const std::string start =
      "bash " + quoted(VELT1_PG_CLUSTER_SCRIPT) + " start " + quoted(state_ + "/state") + " >/dev/null";
  if (std::system(start.c_str()) != 0) return;
  std::ifstream in(state_ + "/state/conninfo");
  std::getline(in, conninfo_);
}

PgBenchCluster::~PgBenchCluster() {
  if (state_.empty()) return;
  const std::string stop = "bash " + quoted(VELT1_PG_CLUSTER_SCRIPT) + " stop " + quoted(state_ + "/state");
  [[maybe_unused]] const int rc = std::system(stop.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(state_, ignored);
}

}  // namespace velt1::bench
