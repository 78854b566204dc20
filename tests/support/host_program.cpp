/*
 * Starts the host program as a child process, waits for it and returns its exit status with
 * everything it wrote. Standard output and error go to files in a temporary folder, so the child
 * cannot block on a full pipe while nobody reads. The files are read back only once the child has
 * been reaped, and before the folder's destructor removes them.
 */
#include "support/host_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string_view>

#include "support/temp_folder.h"

extern char** environ;

namespace velt1::test {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Two steps up from the running test program: /build/tests/some_test leads to /build/velt1.
fs::path hostProgram() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "velt1"; }

HostRun runHost(const std::vector<std::string>& args, const fs::path& cwd) { return runHost(args, HostOptions{cwd, {}, {}}); }

HostRun runHost(const std::vector<std::string>& args, const HostOptions& options) {
  const fs::path& cwd = options.cwd;
  const TempFolder folder;
  const fs::path& dir = folder.path();
  const std::string out = (dir / "out").string();
  const std::string err = (dir / "err").string();
  const std::string in = options.input.empty() ? std::string("/dev/null") : (dir / "in").string();
  if (!options.input.empty()) std::ofstream(in) << options.input;

  // This process's environment with the given variables put over it.
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    // The name keeps its equals sign, so a given HOME=/x replaces HOME but leaves HOMEDIR alone.
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& given : options.env) replaced = replaced || given.starts_with(name);
    if (!replaced) variables.emplace_back(entry);
  }
  variables.insert(variables.end(), options.env.begin(), options.env.end());
  std::vector<char*> envp;
  // The pointers are taken only when the vector is complete, since a later insertion could move
  // the strings and leave them dangling.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const std::string program = hostProgram().string();

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Whatever the program writes in its current folder stays in a temporary one.
  const fs::path& current = cwd.empty() ? dir : cwd;
  posix_spawn_file_actions_addchdir_np(&actions, current.c_str());
  HostRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.err = "cannot start " + program;
    return run;
  }
  int status = 0;
  // With a limit, the child is polled every 2 ms. After SIGKILL a blocking waitpid still follows,
  // both to reap the child and to fill in its status.
  if (options.killAfter.count() > 0) {
    const auto end = std::chrono::steady_clock::now() + options.killAfter;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(2000);
    }
  } else {
    waitpid(pid, &status, 0);
  }
  // An exit code of 3 comes back as 3, while a child ended by a signal gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

}  // namespace velt1::test
