// The shell's open through the opener command: what the command receives and
// how its exit becomes the shell's result.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "components/shell/opener.h"
#include "interfaces/shell.h"
#include "support/opener_script.h"

namespace velt1::shell {
namespace {

using test::OpenerScript;

TEST(OpenerTest, TheOpenersExitBecomesTheShellsResult) {
  OpenerScript opener;
  const std::string document = opener.file("informe.pdf");
  const struct {
    int exit;
    int result;
  } cases[] = {{0, kOpened}, {2, kFileNotFound}, {3, kNoAssociation}, {4, kNoAssociation},
               {1, kFailed}, {5, kFailed},       {127, kFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE("exit " + std::to_string(c.exit));
    opener.forget();
    opener.exitWith(c.exit);
    EXPECT_EQ(ShellExecuteA(0, {}, document, {}, "", 1), c.result);
    EXPECT_EQ(opener.opened(), std::vector<std::string>{document});
  }
}

TEST(OpenerTest, TheFileReachesTheOpenerAsOneAbsoluteArgumentWithNothingOnItsInput) {
  OpenerScript opener;
  // A descriptor the process left inheritable stays out of the opener.
  const int original = ::open("/dev/null", O_RDONLY);
  const int leaked = ::dup2(original, 200);
  ::close(original);
  ASSERT_EQ(leaked, 200);
  const std::string current = std::filesystem::current_path().string();
  const struct {
    std::string file;
    std::string directory;
    std::string received;
  } cases[] = {
      // Blanks, quotes and shell syntax stay part of the one name.
      {opener.file("a b 'c' \"d\" $(touch x); e.txt"), "", opener.file("a b 'c' \"d\" $(touch x); e.txt")},
      // A relative name is taken from the directory given, else the current
      // one; a leading "-" can no longer read as an option.
      {"-n informe.txt", opener.dir(), opener.file("-n informe.txt")},
      {"registro.txt", "", current + "/registro.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    opener.forget();
    EXPECT_EQ(ShellExecuteA(0, {}, c.file, {}, c.directory, 1), kOpened);
    EXPECT_EQ(opener.opened(), std::vector<std::string>{c.received});
    EXPECT_EQ(OpenerScript::read(opener.file("argc")), "1\n");
    EXPECT_EQ(OpenerScript::read(opener.file("stdin")), "/dev/null\n");
    EXPECT_EQ(OpenerScript::read(opener.file("descriptors")).find("200"), std::string::npos);
  }
  ::close(leaked);
  EXPECT_FALSE(std::filesystem::exists(opener.file("x")));
  EXPECT_FALSE(std::filesystem::exists(current + "/x"));
}

TEST(OpenerTest, TheOpenerComesFromTheSettingsAndDefaultsToTheDesktopOne) {
  OpenerScript opener;
  EXPECT_EQ(openerCommand(), opener.script());
  opener.settings().Update(kOpenerSection, kOpenerKey, "  ");
  EXPECT_EQ(openerCommand(), "xdg-open");
  // An opener that cannot be started means no program can open the file.
  opener.settings().Update(kOpenerSection, kOpenerKey, opener.file("no-such-opener"));
  EXPECT_EQ(ShellExecuteA(0, {}, opener.file("informe.pdf"), {}, "", 1), kNoAssociation);
  EXPECT_EQ(ShellExecuteA(0, {}, "", {}, "", 1), kFileNotFound);
}

TEST(OpenerTest, AnOpenerStillRunningAtTheEndOfTheWaitIsLeftShowingTheDocument) {
  OpenerScript opener;
  const std::string script = opener.file("viewer.sh");
  OpenerScript::write(script, "#!/bin/sh\necho $$ > '" + opener.file("pid") +
                                  "'\nexec sleep 30 </dev/null >/dev/null 2>&1\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  EXPECT_EQ(runOpener(script, opener.file("informe.pdf"), std::chrono::milliseconds(200)), kOpened);
  // The script may still be on its way to writing its number.
  std::string pid;
  for (int i = 0; i < 1000 && pid.empty(); ++i) {
    pid = OpenerScript::read(opener.file("pid"));
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(pid.empty());
  EXPECT_EQ(::kill(std::stoi(pid), 0), 0);  // still running
  ::kill(std::stoi(pid), SIGTERM);
}

}  // namespace
}  // namespace velt1::shell
