/*
 * Checks the life cycle of the library: load, start, stop and unload, and which error and settings
 * managers are in force after each. Loading creates the library's own managers; starting swaps in
 * those the host passes, binds the calling thread's error manager and starts the sibling
 * components. The siblings record their starts and stops in a shared log, which the tests compare
 * whole, so order, repetition and passed pointers are all checked at once. That log, the globals
 * and the guards against a second start or stop are process-wide, hence the reload around each
 * test.
 */
#include "frame/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "components/lifecycle.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/velt1_entry.h"
#include "platform/ui/error_class.h"
#include "platform/ui/fuzzy.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/translator.h"

namespace velt1::frame {
namespace {

using components::LifecycleEvent;

// The expected order for starts and for stops alike; stopping does not run backwards. The log is
// compared event by event, so a change in the library's order must be repeated here.
const std::vector<std::string> kSiblingOrder{"TOVA1", "DROM", "TOVA0", "TALVERO", "TOVAC", "QB40", "TOVA2"};

// The log a single start should leave: one event per sibling, carrying the pointers exactly as the
// host passed them, null included.
std::vector<LifecycleEvent> starts(ui::ErrorClass* errors, ui::INIClass* settings) {
  std::vector<LifecycleEvent> events;
  for (const std::string& name : kSiblingOrder) events.push_back({name, true, errors, settings});
  return events;
}

std::vector<LifecycleEvent> stops() {
  std::vector<LifecycleEvent> events;
  for (const std::string& name : kSiblingOrder) events.push_back({name, false, nullptr, nullptr});
  return events;
}

// Each test starts from a fresh load, as a process that just loaded the
// library, and leaves the library loaded again for the next one.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { reload(); }
  void TearDown() override {
    // A start may have bound this thread to hostErrors_, which dies with the fixture, and
    // unloading leaves a host's manager bound. Without this line the thread would keep a dangling
    // pointer into the next test.
    ui::unbindThreadErrors();
    reload();
  }
  // Also runs when a test has already unloaded the library, so a second unload must do no harm.
  // The log is cleared last, so that nothing recorded while unloading or loading reaches the test.
  static void reload() {
    libraryUnload();
    libraryLoad();
    components::resetLifecycle();
  }

  // The host's own managers, which the library must never destroy.
  ui::ErrorClass hostErrors_;
  // In the test program's own folder.
  ui::INIClass hostSettings_{"velt1_host_test.ini"};
};

TEST_F(LibraryTest, LoadSetsUpTheOwnObjectsInForce) {
  ASSERT_NE(LibraryErrors(), nullptr);
  ASSERT_NE(LibraryINIMgr(), nullptr);
  EXPECT_EQ(GlobalErrors(), LibraryErrors());
  EXPECT_EQ(GlobalINIMgr(), LibraryINIMgr());
  // Only the last part of the path is compared, as the folder depends on where the test runs.
  EXPECT_EQ(std::filesystem::path(LibraryINIMgr()->FileName()).filename(), "VELT1.INI");
  EXPECT_NE(GlobalTranslator(), nullptr);
  ASSERT_NE(LibraryFuzzyMatcher(), nullptr);
  EXPECT_EQ(LibraryFuzzyMatcher()->GetOption(ui::FuzzyClass::kIgnoreCase), 1);
  EXPECT_EQ(LibraryFuzzyMatcher()->GetOption(ui::FuzzyClass::kWordsOnly), 0);
  EXPECT_TRUE(components::lifecycleLog().empty());
}

TEST_F(LibraryTest, LoadBlankFillsTheFixedWidthGlobalsAndEmptiesTheOthers) {
  // Non-blank values go in first; otherwise the test could pass without the reload having touched
  // anything.
  GLO::ARCHIVOTXT = "informe.txt";
  GLO::ARCHIVOLOG.set("log.txt");
  GLO::MENSAJE.set("hola");
  GLO::TERCERO.set("x");
  GLO::TPTRAS.set("x");
  GLO::TPSLCPAF.set("x");
  GLO::SALTO.set("S");
  reload();

  const struct {
    const char* name;
    std::string value;
    std::size_t width;
  } cases[] = {
      {"ARCHIVOTXT", GLO::ARCHIVOTXT.str(), 80}, {"MENSAJE", GLO::MENSAJE.get().str(), 60},
      {"TERCERO", GLO::TERCERO.get().str(), 50}, {"TPTRAS", GLO::TPTRAS.get().str(), 20},
      {"TPSLCPAF", GLO::TPSLCPAF.get().str(), 20}, {"SALTO", GLO::SALTO.get().str(), 1},
  };
  // Blank means spaces up to the full width, not an empty string: SALTO becomes one space and
  // MENSAJE sixty. ARCHIVOLOG, checked below, really is empty.
  for (const auto& c : cases) EXPECT_EQ(c.value, std::string(c.width, ' ')) << c.name;
  EXPECT_EQ(GLO::ARCHIVOLOG.get(), "");
}

TEST_F(LibraryTest, InitWithTwoNullsKeepsTheOwnManagers) {
  libraryInit(nullptr, nullptr);
  EXPECT_EQ(GlobalErrors(), LibraryErrors());
  EXPECT_EQ(GlobalINIMgr(), LibraryINIMgr());
  EXPECT_EQ(ui::threadErrors(), LibraryErrors());
  EXPECT_EQ(components::lifecycleLog(), starts(nullptr, nullptr));
}

// The two arguments are judged separately: the null settings manager falls back to the library's
// own while the host's error manager takes over.
TEST_F(LibraryTest, InitWithAHostErrorManagerOnly) {
  libraryInit(&hostErrors_, nullptr);
  EXPECT_EQ(GlobalErrors(), &hostErrors_);
  EXPECT_EQ(GlobalINIMgr(), LibraryINIMgr());
  EXPECT_EQ(ui::threadErrors(), &hostErrors_);
  // The siblings get the null as passed, not the library's own manager.
  EXPECT_EQ(components::lifecycleLog(), starts(&hostErrors_, nullptr));
}

TEST_F(LibraryTest, InitWithBothHostManagers) {
  libraryInit(&hostErrors_, &hostSettings_);
  EXPECT_EQ(GlobalErrors(), &hostErrors_);
  EXPECT_EQ(GlobalINIMgr(), &hostSettings_);
  EXPECT_EQ(components::lifecycleLog(), starts(&hostErrors_, &hostSettings_));
  for (const std::string& name : kSiblingOrder) {
    const components::SiblingState state = components::siblingState(name);
    EXPECT_TRUE(state.started) << name;
    EXPECT_EQ(state.starts, 1) << name;
    EXPECT_EQ(state.errors, &hostErrors_) << name;
    EXPECT_EQ(state.settings, &hostSettings_) << name;
  }
}

TEST_F(LibraryTest, SecondInitChangesNothing) {
  libraryInit(nullptr, nullptr);
  // Different managers are passed this time, so a second start that acted would show in the
  // globals, in the thread's binding and as seven more events in the log.
  libraryInit(&hostErrors_, &hostSettings_);
  EXPECT_EQ(GlobalErrors(), LibraryErrors());
  EXPECT_EQ(GlobalINIMgr(), LibraryINIMgr());
  EXPECT_EQ(ui::threadErrors(), LibraryErrors());
  EXPECT_EQ(components::lifecycleLog(), starts(nullptr, nullptr));
}

TEST_F(LibraryTest, KillTwiceStopsEachSiblingOnceInStartOrder) {
  libraryInit(nullptr, nullptr);
  // Drops the seven start events, so the log compared below holds stops only.
  components::resetLifecycle();
  libraryKill();
  libraryKill();
  EXPECT_EQ(components::lifecycleLog(), stops());
  for (const std::string& name : kSiblingOrder) EXPECT_EQ(components::siblingState(name).stops, 1) << name;
  // Stopping releases nothing and leaves the managers in force.
  EXPECT_EQ(GlobalErrors(), LibraryErrors());
  EXPECT_EQ(GlobalINIMgr(), LibraryINIMgr());
}

// Starting and stopping each have a guard of their own, and neither looks at the other. The log
// therefore holds seven stops followed by seven starts.
TEST_F(LibraryTest, TheGuardsAreIndependent) {
  libraryKill();  // acts without a start
  libraryInit(&hostErrors_, nullptr);  // and a start after it still acts
  std::vector<LifecycleEvent> expected = stops();
  const std::vector<LifecycleEvent> started = starts(&hostErrors_, nullptr);
  expected.insert(expected.end(), started.begin(), started.end());
  EXPECT_EQ(components::lifecycleLog(), expected);
  EXPECT_EQ(GlobalErrors(), &hostErrors_);
}

TEST_F(LibraryTest, UnloadClearsThePointersAndLeavesTheHostManagers) {
  libraryInit(&hostErrors_, &hostSettings_);
  libraryUnload();
  EXPECT_FALSE(libraryLoaded());
  EXPECT_EQ(GlobalErrors(), nullptr);
  EXPECT_EQ(GlobalINIMgr(), nullptr);
  EXPECT_EQ(GlobalTranslator(), nullptr);
  EXPECT_EQ(LibraryErrors(), nullptr);
  EXPECT_EQ(LibraryINIMgr(), nullptr);
  EXPECT_EQ(LibraryFuzzyMatcher(), nullptr);

  // The host's managers are alive and still work, and the calling thread's
  // tables still report through the host's error manager.
  EXPECT_EQ(ui::threadErrors(), &hostErrors_);
  hostErrors_.SetProcedureName("Velt1:BrwMVI");
  EXPECT_EQ(hostErrors_.GetProcedureName(), "Velt1:BrwMVI");
  EXPECT_EQ(hostSettings_.Update("Prueba", "Clave", "valor"), Level::Benign);
  EXPECT_EQ(hostSettings_.Fetch("Prueba", "Clave"), "valor");
  // The settings were written to a file, so the section is removed to keep it from being found by
  // a later run.
  hostSettings_.RemoveSection("Prueba");
}

// The library's own error manager goes away with the unload, so a binding left on it would dangle;
// a host's manager, as in the test above, stays bound.
TEST_F(LibraryTest, UnloadWithTheOwnManagersUnbindsThisThread) {
  libraryInit(nullptr, nullptr);
  libraryUnload();
  EXPECT_EQ(ui::threadErrors(), nullptr);
}

TEST_F(LibraryTest, ANewLoadClearsTheGuards) {
  libraryInit(nullptr, nullptr);
  libraryKill();
  // Clears the log as well as the guards, so only the second start and stop are expected. If the
  // guards survived the load, both calls would be ignored and the log would be empty.
  reload();
  libraryInit(nullptr, nullptr);
  libraryKill();
  std::vector<LifecycleEvent> expected = starts(nullptr, nullptr);
  const std::vector<LifecycleEvent> stopped = stops();
  expected.insert(expected.end(), stopped.begin(), stopped.end());
  EXPECT_EQ(components::lifecycleLog(), expected);
}

// The error manager is bound per thread. The two promises fix the order: the other thread binds,
// this one starts the library, and only then does the other read its binding. Joining before the
// check makes the plain variable `seen` readable here.
TEST_F(LibraryTest, InitLeavesOtherThreadsTablesAlone) {
  ui::ErrorClass otherErrors;
  std::promise<void> bound;
  std::promise<void> initDone;
  ui::ErrorClass* seen = nullptr;
  std::thread other([&] {
    ui::bindThreadErrors(otherErrors);
    bound.set_value();
    initDone.get_future().wait();
    seen = ui::threadErrors();
    ui::unbindThreadErrors();
  });
  bound.get_future().wait();
  libraryInit(&hostErrors_, nullptr);
  initDone.set_value();
  other.join();
  EXPECT_EQ(seen, &otherErrors);
  EXPECT_EQ(ui::threadErrors(), &hostErrors_);
}

TEST_F(LibraryTest, CEntriesAreFoundByTheirExportedNames) {
  EXPECT_EQ(velt1_find_export("VELT1:INIT"), reinterpret_cast<velt1_entry>(&velt1_init));
  // Kill already has the general entry type and needs no cast, unlike init, which takes two
  // arguments. The lower-case name shows that the lookup ignores case.
  EXPECT_EQ(velt1_find_export("velt1:kill"), &velt1_kill);
  EXPECT_EQ(velt1_find_export("VELT1:FRMMVI"), findExport("VELT1:FRMMVI"));
  EXPECT_NE(velt1_find_export("VELT1:FRMMVI"), nullptr);
  EXPECT_EQ(velt1_find_export("VELT1:NOEXISTE"), nullptr);
  EXPECT_EQ(velt1_find_export(nullptr), nullptr);

  // Through the found addresses, as a host calls them.
  const auto init = reinterpret_cast<velt1_init_entry>(velt1_find_export("VELT1:INIT"));
  init(&hostErrors_, &hostSettings_);
  velt1_find_export("VELT1:KILL")();
  std::vector<LifecycleEvent> expected = starts(&hostErrors_, &hostSettings_);
  const std::vector<LifecycleEvent> stopped = stops();
  expected.insert(expected.end(), stopped.begin(), stopped.end());
  EXPECT_EQ(components::lifecycleLog(), expected);
  EXPECT_EQ(GlobalINIMgr(), &hostSettings_);
}

}  // namespace
}  // namespace velt1::frame
