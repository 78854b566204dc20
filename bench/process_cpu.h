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

}  // namespace velt1::bench
