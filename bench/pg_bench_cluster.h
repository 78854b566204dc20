// A throwaway PostgreSQL cluster for one benchmark run, started and removed
// by the tests' own script in a temporary folder of its own.
#pragma once

#include <string>

namespace velt1::bench {

class PgBenchCluster {
 public:
  // Starts the cluster; conninfo() stays empty when PostgreSQL is not there.
  PgBenchCluster();
  // Stops the cluster and removes its folder.
  ~PgBenchCluster();
  PgBenchCluster(const PgBenchCluster&) = delete;
  PgBenchCluster& operator=(const PgBenchCluster&) = delete;

  const std::string& conninfo() const { return conninfo_; }

 private:
  std::string state_;
  std::string conninfo_;
};

}  // namespace velt1::bench
