// Which settings manager the output services read.
#include <gtest/gtest.h>

#include "components/lifecycle.h"
#include "interfaces/nuv40_output.h"
#include "interfaces/siblings.h"
#include "platform/report/temp_dir.h"
#include "platform/ui/ini_class.h"

namespace velt1::test {
namespace {

// Managers are compared by address. Setting and then clearing the given one while the library runs
// shows that it hides the host's without replacing it.
TEST(OutputSettings, TheGivenManagerThenTheHostsWhileTheLibraryRunsThenItsOwn) {
  report::testing::TempDir dir;
  ui::INIClass host(dir.file("HOST.INI"));
  ui::INIClass given(dir.file("GIVEN.INI"));
  // INIT and KILL change state shared by the whole process, so the test starts and ends with it
  // reset.
  components::resetLifecycle();

  ui::INIClass& own = nuv40::settingsManager();
  EXPECT_NE(&own, &host);
  qb40::INIT(nullptr, &host);
  EXPECT_EQ(&nuv40::settingsManager(), &host);
  nuv40::setSettingsManager(&given);
  EXPECT_EQ(&nuv40::settingsManager(), &given);
  nuv40::setSettingsManager(nullptr);
  EXPECT_EQ(&nuv40::settingsManager(), &host);
  qb40::KILL();  // the host may now destroy its manager
  EXPECT_EQ(&nuv40::settingsManager(), &own);
  components::resetLifecycle();
}

}  // namespace
}  // namespace velt1::test
