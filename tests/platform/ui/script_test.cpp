// The scripted user never hangs: a wait that times out fails the test with
// a message saying what was there, and the procedures still running end.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "demo_windows.h"
#include "platform/ui/message.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/scripted_user.h"

namespace velt1::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class ScriptTimeout : public ::testing::Test {
 protected:
  std::vector<std::string> failures_;
  ui::ScriptedUser user_{[this](const std::string& m) { failures_.push_back(m); }, milliseconds(300)};
};

TEST_F(ScriptTimeout, WaitingForAWindowThatNeverOpensEndsTheScript) {
  demo::DataResult result;
  user_.start([&] { result = demo::runDataWindow(); });
  ASSERT_TRUE(user_.waitWindow("Datos de Prueba"));
  const auto start = steady_clock::now();
  EXPECT_FALSE(user_.waitWindow("Ventana Inexistente"));
  EXPECT_LT(steady_clock::now() - start, milliseconds(3000));
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0],
            "no se abrió ninguna ventana 'Ventana Inexistente' en 300 ms; ventanas abiertas: 'Datos de Prueba'");
  // The script gave up: the window got Close and the procedure ended.
  EXPECT_TRUE(user_.finish());
  EXPECT_EQ(result.response, ui::Response::Cancelled);
  // Later actions do nothing and report nothing more.
  EXPECT_FALSE(user_.press("?OK"));
  EXPECT_EQ(failures_.size(), 1u);
}

TEST_F(ScriptTimeout, WaitingForAMessageThatNeverShowsEndsTheScript) {
  user_.start([] { demo::runDataWindow(); });
  ASSERT_TRUE(user_.waitWindow("Datos de Prueba"));
  EXPECT_FALSE(user_.waitMessage());
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0], "no se mostró ningún mensaje en 300 ms; ventanas abiertas: 'Datos de Prueba'");
  EXPECT_TRUE(user_.finish());
}

TEST_F(ScriptTimeout, AProcedureThatKeepsWorkingFailsTheActionThatWaitsForIt) {
  // The procedure's own loop never comes back to the person within the
  // time-out; the action reports it instead of waiting for ever.
  user_.start([] {
    ui::Window window(demo::kDataWindow);
    class Slow : public demo::DataWindow {
     public:
      using DataWindow::DataWindow;
      Level TakeAccepted() override {
        if (fieldIs("?Preguntar")) std::this_thread::sleep_for(milliseconds(800));
        return WindowManager::TakeAccepted();
      }
    } manager(window);
    manager.Run();
  });
  ASSERT_TRUE(user_.waitWindow("Datos de Prueba"));
  EXPECT_FALSE(user_.press("?Preguntar"));
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0],
            "el procedimiento seguía ocupado 300 ms después de pulsar ?Preguntar; ventanas abiertas: 'Datos de Prueba'");
  user_.setTimeout(milliseconds(5000));
  EXPECT_TRUE(user_.finish());
}

TEST_F(ScriptTimeout, AWaitLastsWhileAProgressBarAdvances) {
  // A pass five times longer than the time-out, its bar moving all along,
  // then its message: the wait for the message is not cut short.
  user_.start([] {
    ui::ProgressWindow progress("Reconstruyendo");
    progress.Open();
    for (int step = 0; step <= 30; ++step) {
      progress.window().setValue(ui::kProgressThermometer, db::Value{std::int64_t{step * 3}});
      progress.window().display();
      progress.Yield();
      std::this_thread::sleep_for(milliseconds(50));
    }
    progress.Kill();
    ui::message("Listo", "Fin", ui::Icon::Information);
  });
  ASSERT_TRUE(user_.waitWindow("Reconstruyendo"));
  const auto start = steady_clock::now();
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown) << ::testing::PrintToString(failures_);
  EXPECT_GT(steady_clock::now() - start, milliseconds(600));
  EXPECT_EQ(shown->text, "Listo");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_TRUE(user_.finish());
  EXPECT_TRUE(failures_.empty());
}

TEST_F(ScriptTimeout, AProcedureThatThrowsIsReported) {
  user_.start([] { throw std::runtime_error("tabla no encontrada"); });
  EXPECT_FALSE(user_.finish() && failures_.empty());
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0], "un procedimiento falló: tabla no encontrada");
}

}  // namespace
}  // namespace velt1::test
