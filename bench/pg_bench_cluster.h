// A throwaway PostgreSQL cluster for a benchmark: started in a temporary
// folder by the tests' own cluster script, stopped and removed with the
// object.
#pragma once

#include <string>

namespace velt1::bench {

class PgBenchCluster {
 public:
  // Starts the cluster; without PostgreSQL, available() is false and the
  // reason has been printed.
  PgBenchCluster();
  ~PgBenchCluster();
  PgBenchCluster(const PgBenchCluster&) = delete;
  PgBenchCluster& operator=(const PgBenchCluster&) = delete;

  bool available() const { return !conninfo_.empty(); }
  // libpq connection settings of the cluster's database.
  const std::string& conninfo() const { return conninfo_; }

 private:
  std::string state_;
  std::string conninfo_;
};

}  // namespace velt1::bench
