// `velt1` without a command opens the desktop; with no display to open it
// on, it ends at once with a message naming `velt1 run`.
#include <gtest/gtest.h>

#include <string>

#include "support/host_program.h"

namespace velt1::test {
namespace {

TEST(Desktop, WithoutADisplayItEndsNamingTheHeadlessCommand) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--database", "sqlite:nada.db"}}) {
    const HostRun r = runHost(args, HostOptions{{}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, {}});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("velt1 run"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

#ifdef VELT1_HAS_QT
TEST(Desktop, AnUnknownArgumentIsRefused) {
  const HostRun r = runHost({"--database", "sqlite:nada.db", "--otra"}, HostOptions{{}, {"QT_QPA_PLATFORM=offscreen"}, {}});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("--otra"), std::string::npos) << r.err;
}
#endif

}  // namespace
}  // namespace velt1::test
