/*
 * Spawns a program with its two output streams on pipes, gathers what it writes and then collects
 * its exit status. runCommand() fixes one deadline after the spawn and passes it to both collect()
 * and reap(), so the two waits share a single timeout: if the output ends after 3 of 5 seconds, 2
 * are left for the exit. The pipes are drained before the child is waited for, because a child
 * blocked on a full pipe would never exit.
 */
#include "platform/report/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

extern char** environ;

namespace velt1::report {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  int read = -1;
  int write = -1;
  // Close-on-exec keeps these descriptors out of the programs this process starts; the child gets
  // only the copies made by dup2, which do not carry the flag.
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

// Never negative, because poll() takes a negative timeout as waiting without end.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Reads both pipes until they close or the deadline passes.
void collect(Pipe& out, Pipe& err, CommandResult& result, std::size_t limit,
             Clock::time_point deadline) {
  std::array<char, 8192> buffer;
  while (out.read >= 0 || err.read >= 0) {
    // poll() skips an entry whose descriptor is negative, so a pipe already closed stays in the
    // array and reports nothing.
    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    const int ready = ::poll(fds, 2, remainingMs(deadline));
    // The timeout is worked out again on each turn, so signals cannot stretch the deadline.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      Pipe& pipe = i == 0 ? out : err;
      std::string& text = i == 0 ? result.output : result.errors;
      const ssize_t n = ::read(pipe.read, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      // End of stream or a read error retires this pipe only; the loop goes on while the other is
      // open.
      if (n <= 0) {
        pipe.closeRead();
        continue;
      }
      // With a limit of 10 and 8 bytes kept, a read of 5 keeps 2; later reads keep 0 but still
      // empty the pipe.
      const std::size_t keep =
          text.size() < limit ? std::min(limit - text.size(), static_cast<std::size_t>(n)) : 0;
      text.append(buffer.data(), keep);
    }
  }
}

// Waits for the child until the deadline, then kills it.
void reap(pid_t pid, CommandResult& result, Clock::time_point deadline) {
  int status = 0;
  for (;;) {
    // Asked before the clock is checked, so a child that has already exited is not reported as
    // timed out.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return;
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait is for the exit alone, and it leaves no zombie
      // behind.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      result.timedOut = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A child ended by a signal has no exit code, and exitCode stays -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                         std::size_t outputLimit) {
  CommandResult result;
  if (argv.empty() || argv[0].empty()) return result;
  Pipe out, err;
  if (!out.open()) return result;
  if (!err.open()) {
    out.closeRead();
    out.closeWrite();
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  // The child starts with default signal handling and nothing blocked,
  // whatever this process has set for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // The actions of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set.
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers go into argv's own strings, which must stay unchanged until the spawn returns.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent's write ends must close once the child has its copies: while one stays open the
  // pipes never report end of stream, and collect() would sit until the deadline.
  out.closeWrite();
  err.closeWrite();
  if (spawned != 0) {
    out.closeRead();
    err.closeRead();
    return result;
  }
  result.started = true;
  const auto deadline = Clock::now() + timeout;
  collect(out, err, result, outputLimit, deadline);
  out.closeRead();
  err.closeRead();
  reap(pid, result, deadline);
  return result;
}

}  // namespace velt1::report
