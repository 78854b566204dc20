#include "pg_bench_cluster.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velt1::bench {
namespace {

// Run from the root folder: the server's tools run as its own user, who may
// not enter the program's folder.
std::string script(const std::string& action, const std::string& state) {
  return std::string("cd / && bash '") + VELT1_PG_CLUSTER_SCRIPT + "' " + action + " '" + state + "'";
}

}  // namespace

PgBenchCluster::PgBenchCluster() {
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-pg-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return;
  // The script makes the state folder itself and removes it when it stops.
  state_ = folder + "/state";
  const std::string start = script("start", state_) + " >/dev/null";
  if (std::system(start.c_str()) == 0) {
    std::ifstream in(state_ + "/conninfo");
    std::getline(in, conninfo_);
  }
  if (conninfo_.empty()) std::fprintf(stderr, "PostgreSQL unavailable: its half of the benchmark is skipped\n");
}

PgBenchCluster::~PgBenchCluster() {
  if (state_.empty()) return;
  const std::string stop = script("stop", state_);
  if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "the benchmark's PostgreSQL cluster did not stop\n");
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(state_).parent_path(), error);
}

}  // namespace velt1::bench
