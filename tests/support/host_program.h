// Runs the built velt1 program as a user would, without a shell.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace velt1::test {

// The host program sits in the build folder, one above the test programs.
std::filesystem::path hostProgram();

struct HostRun {
  int status = -1;
  std::string out, err;
};

struct HostOptions {
  std::filesystem::path cwd;      // the current folder; a temporary one of the run's own when empty
  std::vector<std::string> env;   // "NAME=VALUE" added to (or replacing) this process's environment
  std::string input;              // standard input (a file, never a terminal)
  // When above zero, the program is killed (SIGKILL) if it still runs this
  // long after its start; its status is then -1.
  std::chrono::milliseconds killAfter{0};
};

// Runs the host with `args`; standard input is /dev/null unless input is
// given, the outputs are captured.
HostRun runHost(const std::vector<std::string>& args, const HostOptions& options);
HostRun runHost(const std::vector<std::string>& args, const std::filesystem::path& cwd = {});

}  // namespace velt1::test
