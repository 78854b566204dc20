// Runs the built velt1 program as a user would, without a shell.
#pragma once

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

// Runs the host with `args`, in `cwd` when given; standard input is
// /dev/null, the outputs are captured.
HostRun runHost(const std::vector<std::string>& args, const std::filesystem::path& cwd = {});

}  // namespace velt1::test
