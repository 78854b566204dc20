// Runs an outside program safely: the arguments go as a vector to
// posix_spawnp (no shell ever parses them), standard input is /dev/null, the
// output is collected up to a limit, and the wait is bounded: a program still
// running at the deadline is killed.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace velt1::report {

struct CommandResult {
  bool started = false;   // false: no such program, or it could not be started
  bool timedOut = false;  // killed at the deadline
  int exitCode = -1;      // -1 when it did not exit normally
  std::string output;     // standard output
  std::string errors;     // standard error
  bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

// argv[0] is looked up on PATH. Each stream keeps at most `outputLimit` bytes;
// the rest is read and dropped so the program never blocks on a full pipe.
CommandResult runCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                         std::size_t outputLimit = 1 << 20);

}  // namespace velt1::report
