// The shell's open on this system: the opener command from the settings,
// started without a shell, its exit read as the shell's result code.
#include "components/shell/opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "components/settings.h"
#include "interfaces/shell.h"
#include "platform/core/text.h"
#include "platform/ui/ini_class.h"

extern char** environ;

namespace velt1::shell {
namespace {

using Clock = std::chrono::steady_clock;

int resultOfExit(int status) {
  if (!WIFEXITED(status)) return kFailed;
  switch (WEXITSTATUS(status)) {
    case 0: return kOpened;
    case 2: return kFileNotFound;
    case 3:
    case 4: return kNoAssociation;
    default: return kFailed;
  }
}

// posix_spawnp with standard input and output on /dev/null, no other
// descriptor of the library (a viewer left running must not hold the log's
// locks or a database socket), and the signal state of a fresh program (the
// host's threads may block signals).
bool spawn(const std::string& opener, const std::string& path, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  std::string program = opener;
  std::string argument = path;
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0;
}

// An opener still running is showing the document: it is left to run, and
// a thread of its own collects its exit so that it leaves no zombie.
void reapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

std::string absolutePath(std::string_view file, std::string_view directory) {
  std::filesystem::path path{std::string(file)};
  if (path.is_relative() && !directory.empty()) path = std::filesystem::path(std::string(directory)) / path;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path.string() : absolute.string();
}

}  // namespace

int runOpener(const std::string& opener, const std::string& path, std::chrono::milliseconds wait) {
  pid_t pid = 0;
  if (!spawn(opener, path, pid)) return kNoAssociation;
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return resultOfExit(status);
    if (done < 0 && errno != EINTR) return kFailed;  // reaped elsewhere: the outcome is unknown
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      reapLater(pid);
      return kOpened;
    }
    std::this_thread::sleep_for(
        std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                            std::chrono::milliseconds{1}));
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
}

std::string openerCommand() {
  const std::string configured = trim(components::settings().Fetch(kOpenerSection, kOpenerKey));
  return configured.empty() ? std::string(kDefaultOpener) : configured;
}

int ShellExecuteA(int /*window*/, std::string_view /*verb*/, std::string_view file,
                  std::string_view /*parameters*/, std::string_view directory, int /*show*/) {
  if (file.empty()) return kFileNotFound;
  return runOpener(openerCommand(), absolutePath(file, directory), kOpenerWait);
}

}  // namespace velt1::shell
