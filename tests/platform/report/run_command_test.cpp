/*
 * Runs real programs through runCommand and checks what comes back: exit code, both output
 * streams, the time limit and the output limit. The tests need sh, printf, cat, sleep and head on
 * the machine.
 */
#include "platform/report/run_command.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velt1::report {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RunCommand, OutputsAndExitCodeComeBack) {
  const auto r = runCommand({"sh", "-c", "echo out; echo err >&2; exit 3"}, seconds(10));
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.output, "out\n");
  EXPECT_EQ(r.errors, "err\n");
  EXPECT_FALSE(r.succeeded());
}

// No shell reads the arguments: blanks, "$" and ";" arrive as they are.
TEST(RunCommand, ArgumentsArriveUntouched) {
  const auto r = runCommand({"printf", "%s|", "a b", "$HOME", ";ls", "`id`"}, seconds(10));
  ASSERT_TRUE(r.succeeded());
  EXPECT_EQ(r.output, "a b|$HOME|;ls|`id`|");
}

// cat ends only when its input does, so finishing long before the ten-second limit shows that the
// child meets end of file at once.
TEST(RunCommand, StandardInputIsEmpty) {
  const auto started = std::chrono::steady_clock::now();
  const auto r = runCommand({"cat"}, seconds(10));
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.output, "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(5));
}

TEST(RunCommand, AProgramPastItsDeadlineIsKilled) {
  const auto started = std::chrono::steady_clock::now();
  const auto r = runCommand({"sleep", "30"}, milliseconds(200));
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.succeeded());
  EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(5));
}

// head writes 1,000,000 bytes, more than a pipe normally holds, so it can only end well if reading
// goes on after the first 1000 bytes are kept.
TEST(RunCommand, OutputBeyondTheLimitIsDroppedWithoutBlocking) {
  const auto r = runCommand({"head", "-c", "1000000", "/dev/zero"}, seconds(10), 1000);
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.output.size(), 1000u);
}

// An empty argument list is answered like an unknown program.
TEST(RunCommand, AMissingProgramIsNotStarted) {
  EXPECT_FALSE(runCommand({"velt1-no-such-program"}, seconds(1)).started);
  EXPECT_FALSE(runCommand({}, seconds(1)).started);
}

}  // namespace
}  // namespace velt1::report
