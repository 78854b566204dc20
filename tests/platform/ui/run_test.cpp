// The numbered run through which a window opens other procedures, and the
// yield of a long pass.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "demo_windows.h"
#include "platform/ui/scripted_user.h"
#include "platform/ui/thread_state.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;

// The string and the entry are addressed as ? plus their use variable, while the buttons carry
// names of their own. TakeAccepted and the tests both compare those names as text, so a renamed
// button has to change in all three places.
constexpr ui::ControlDef kMainControls[] = {
    {.kind = Kind::String, .use = "LOC:RESPUESTA"},
    {.kind = Kind::Entry, .use = "LOC:FILAS", .picture = "@n9"},
    {.kind = Kind::Button, .name = "?Cambiar", .text = "&Cambiar"},
    {.kind = Kind::Button, .name = "?Ver", .text = "&Ver"},
    {.kind = Kind::Button, .name = "?Ninguno", .text = "&Ninguno"},
    {.kind = Kind::Button, .name = "?Iniciar", .text = "&Iniciar"},
    {.kind = Kind::Button, .name = "?Parar", .text = "&Parar"},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kMainWindow{.title = "Ventana Principal", .controls = kMainControls};

// Any response other than these two, None included, is shown as Ninguna, so a call that gave no
// answer stays distinct from a cancelled one.
const char* responseText(ui::Response response) {
  switch (response) {
    case ui::Response::Completed: return "Completado";
    case ui::Response::Cancelled: return "Cancelado";
    default: return "Ninguna";
  }
}

// What the numbered procedure saw, for the test.
struct Calls {
  // Atomic because the started procedure writes these while the test body, running alongside it,
  // reads them.
  std::atomic<int> count{0};
  std::atomic<ui::Request> request{ui::Request::None};
};

class MainWindow : public ui::WindowManager {
 public:
  // Both references point at locals of runMain that are also bound to the window's controls, so
  // assigning answer_ is what changes ?LOC:RESPUESTA, and rows_ holds whatever was typed into
  // ?LOC:FILAS.
  MainWindow(ui::Window& window, Calls& calls, Text<30>& answer, std::int32_t& rows)
      : WindowManager(window), answer_(answer), rows_(rows) {
    // Run numbers its procedures from 1 and this list has a single entry: Run(1, ...) reaches the
    // lambda, Run(5, ...) finds nothing to call.
    procedures = {[&calls] {
      calls.count++;
      // Taken before the data window opens, so it is the request as the called procedure finds it
      // on entry.
      calls.request = ui::threadState().GlobalRequest;
      demo::runDataWindow();
    }};
  }
  using WindowManager::Run;

  Level TakeAccepted() override {
    // Run blocks until the called window has closed, then gives back its response, or gives
    // Cancelled without a call when the run is refused.
    if (fieldIs("?Cambiar")) answer_ = responseText(Run(1, ui::Request::Change));
    else if (fieldIs("?Ver")) answer_ = responseText(Run(1, ui::Request::View));
    else if (fieldIs("?Ninguno")) answer_ = responseText(Run(5, ui::Request::Insert));
    else if (fieldIs("?Parar")) stop_ = true;
    else if (fieldIs("?Iniciar")) longPass();
    // Reached for every control. ?Cancel matches none of the names above, so its closing is left
    // entirely to the base class.
    return WindowManager::TakeAccepted();
  }

 private:
  // Rows up to the number in LOC:FILAS (0: until stopped), letting events
  // through every 100 rows.
  void longPass() {
    // Cleared for each pass; otherwise an earlier ?Parar would end the new one at row 0.
    stop_ = false;
    const std::int32_t limit = rows_;
    // An upper bound for a pass with limit 0 that nobody stops, so that it cannot run for ever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    long done = 0;
    while ((limit == 0 || done < limit) && std::chrono::steady_clock::now() < until) {
      // Yields at rows 0, 100, 200 and so on. A press of ?Parar is handled inside Yield by a
      // nested TakeAccepted, so stop_ is read after the call and the pass ends in the same round.
      // A level other than Benign also ends it, as when the window is closed.
      if (done % 100 == 0 && (Yield() != Level::Benign || stop_)) break;
      ++done;
    }
    answer_ = stop_ ? std::string("Detenido") : "Filas " + std::to_string(done);
  }

  Text<30>& answer_;
  std::int32_t& rows_;
  bool stop_ = false;
};

// The main window's procedure, opened with `request`.
void runMain(ui::Request request, Calls& calls) {
  // Declared before the window and the manager, so these locals are destroyed after both objects
  // that refer to them.
  Text<30> answer;
  std::int32_t rows = 0;
  // Set before the manager is built and run, since the request decides whether its numbered runs
  // are allowed: under View they are refused.
  ui::threadState().GlobalRequest = request;
  ui::Window window(kMainWindow, ui::Bindings().local("LOC:RESPUESTA", answer).local("LOC:FILAS", rows));
  MainWindow manager(window, calls, answer, rows);
  manager.Run();
}

class NumberedRun : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns from the enclosing function without a value, which is why these helpers
  // are void.
  void open(ui::Request request) {
    user_.start([this, request] { runMain(request, calls_); });
    ASSERT_TRUE(user_.waitWindow("Ventana Principal"));
  }
  void cancel() {
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
  }

  ui::ScriptedUser user_{failTest()};
  Calls calls_;
};

// Refusal comes from the window's own request: even ?Ver, which asks only to view, is not run.
TEST_F(NumberedRun, AWindowOpenedToViewAnswersCancelledAndCallsNothing) {
  open(ui::Request::View);
  ASSERT_TRUE(user_.press("?Cambiar"));
  EXPECT_EQ(user_.text("?LOC:RESPUESTA"), "Cancelado");
  ASSERT_TRUE(user_.press("?Ver"));
  EXPECT_EQ(user_.text("?LOC:RESPUESTA"), "Cancelado");
  cancel();
  EXPECT_EQ(calls_.count, 0);
}

TEST_F(NumberedRun, HandsTheRequestOnAndAnswersTheCalledProceduresResponse) {
  open(ui::Request::Change);
  struct Case {
    const char* button;
    ui::Request request;
    const char* closeWith;
    const char* answer;
  };
  const Case cases[] = {
      {"?Cambiar", ui::Request::Change, "?OK", "Completado"},
      {"?Ver", ui::Request::View, "?Cancel", "Cancelado"},
  };
  int expectedCalls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(user_.press(c.button));
    ASSERT_TRUE(user_.waitWindow("Datos de Prueba"));
    // Checked while the called window is still open, so the request was handed on before the call
    // and not after it.
    EXPECT_EQ(calls_.request, c.request);
    ASSERT_TRUE(user_.press(c.closeWith));
    ASSERT_TRUE(user_.waitClosed());
    EXPECT_EQ(user_.title(), "Ventana Principal");
    EXPECT_EQ(user_.text("?LOC:RESPUESTA"), c.answer);
    // Counts 1 after ?Cambiar and 2 after ?Ver, which proves one call for each press.
    EXPECT_EQ(calls_.count, ++expectedCalls);
  }
  cancel();
}

// Opened with Change, so the refusal for View plays no part and the missing number 5 alone gives
// Cancelled.
TEST_F(NumberedRun, ANumberWithoutAProcedureCallsNothingAndAnswersCancelled) {
  open(ui::Request::Change);
  ASSERT_TRUE(user_.press("?Ninguno"));
  EXPECT_EQ(user_.text("?LOC:RESPUESTA"), "Cancelado");
  cancel();
  EXPECT_EQ(calls_.count, 0);
}

TEST_F(NumberedRun, AYieldWithNothingPendingReturnsAtOnce) {
  open(ui::Request::None);
  ASSERT_TRUE(user_.type("?LOC:FILAS", "200000"));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(user_.press("?Iniciar"));
  ASSERT_TRUE(user_.waitText("?LOC:RESPUESTA", "Filas 200000"));
  // 200000 rows make 2000 yields, so a wait of only 10 ms in each would take 20 seconds and miss
  // this limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  cancel();
}

// ?LOC:FILAS stays 0, so the pass has no row limit. Pressing ?Iniciar has to return while longPass
// is still running, or ?Parar could never be pressed.
TEST_F(NumberedRun, AYieldLetsThePersonStopALongPass) {
  open(ui::Request::None);
  ASSERT_TRUE(user_.press("?Iniciar"));
  ASSERT_TRUE(user_.press("?Parar"));
  ASSERT_TRUE(user_.waitText("?LOC:RESPUESTA", "Detenido"));
  cancel();
}

constexpr ui::ControlDef kClockControls[] = {
    {.kind = Kind::String, .use = "LOC:PULSOS"},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kClockWindow{.title = "Reloj", .controls = kClockControls};

// Counts three ticks of a timer of a hundredth of a second, then stops it.
class ClockWindow : public ui::WindowManager {
 public:
  using WindowManager::WindowManager;
  using WindowManager::Run;

  void Open() override {
    window().setTimer(1);
    WindowManager::Open();
  }
  Level TakeWindowEvent() override {
    if (event().kind == ui::EventKind::Timer) {
      // Incremented first, so the control shows 1 at the first tick. The third shows 3 and then
      // stops the timer with a period of 0.
      window().setValue("?LOC:PULSOS", db::Value{std::int64_t{++ticks_}});
      if (ticks_ == 3) window().setTimer(0);
    }
    return WindowManager::TakeWindowEvent();
  }

 private:
  int ticks_ = 0;
};

TEST(WindowTimer, TicksReachTheProcedureWhileItWaitsUntilStopped) {
  ui::ScriptedUser user(failTest());
  user.start([] {
    std::int32_t ticks = 0;
    ui::Window window(kClockWindow, ui::Bindings().local("LOC:PULSOS", ticks));
    ClockWindow manager(window);
    manager.Run();
  });
  ASSERT_TRUE(user.waitWindow("Reloj"));
  ASSERT_TRUE(user.waitText("?LOC:PULSOS", "3"));
  // Ten periods of the timer: had it not been stopped, the count would have moved past 3 by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(user.text("?LOC:PULSOS"), "3");
  ASSERT_TRUE(user.press("?Cancel"));
  ASSERT_TRUE(user.finish());
}

// With no row limit and no ?Parar, the close has to reach longPass through the level Yield
// returns. The cancel helper is not used because the window is already gone.
TEST_F(NumberedRun, ClosingTheWindowDuringALongPassEndsIt) {
  open(ui::Request::None);
  ASSERT_TRUE(user_.press("?Iniciar"));
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.finish());
}

}  // namespace
}  // namespace velt1::test
