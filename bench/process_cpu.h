// Processor time of this thread and of another process of this machine (a
// benchmark's own server), for figures that a busy machine moves less than
// it moves elapsed time.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/db/connection.h"

namespace velt1::bench {

inline double threadCpu() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor seconds the process has used; negative when they cannot be read.
inline double processCpu(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = stat.rfind(')');
  if (end == std::string::npos) return -1;
  // After the name: the state is field 3, user and system time 14 and 15.
  std::istringstream fields(stat.substr(end + 1));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::atol(field.c_str());
  }
  return fields ? double(ticks) / double(sysconf(_SC_CLK_TCK)) : -1;
}

// The server process of a connection of the library; 0 on SQLite.
inline long serverProcess(db::Connection& conn) {
  if (conn.dialect().kind() != db::EngineKind::Postgres) return 0;
  auto rows = conn.read("SELECT pg_backend_pid()");
  return rows->next() ? static_cast<long>(rows->integer(0)) : 0;
}

// Processor seconds since it was made: this thread's, and those of a server
// process (0 for none).
class CpuClock {
 public:
  explicit CpuClock(long server)
      : server_(server), serverFrom_(server > 0 ? processCpu(server) : -1), clientFrom_(threadCpu()) {}
  double client() const { return threadCpu() - clientFrom_; }
  // Negative when there is no server process or its time cannot be read.
  double server() const {
    const double now = serverFrom_ < 0 ? -1 : processCpu(server_);
    return now < 0 ? -1 : now - serverFrom_;
  }

 private:
  long server_;
  double serverFrom_;
  double clientFrom_;
};

}  // namespace velt1::bench
