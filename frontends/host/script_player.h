// Plays the steps of a `velt1 run` script against the running procedure,
// printing a JSON line per window, message and expectation. After the last
// step the procedure must have ended: every window and message it still
// shows is reported, answered with its safest button, and the run fails.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/scripted_user.h"
#include "script.h"

namespace velt1::host {

void printLine(const nlohmann::json& line);

class ScriptPlayer {
 public:
  // `failure` holds the scripted user's last failure; `shoot` runs after
  // each step that may change a screen, and while a message waits.
  ScriptPlayer(ui::ScriptedUser& user, const std::string& failure, std::function<void()> shoot,
               std::chrono::milliseconds timeout)
      : user_(user), failure_(failure), shoot_(std::move(shoot)), timeout_(timeout) {}

  // The exit code: 0 all held, 1 an expectation or a step failed or the
  // procedure stayed open, 3 a wait timed out.
  int play(const std::vector<Step>& steps);

 private:
  void shoot();
  bool perform(const Step& step);
  bool answerMessage(const Step& step);
  bool expect(const Step& step);
  void check(bool held, nlohmann::json line);
  int leftOpen();

  ui::ScriptedUser& user_;
  const std::string& failure_;
  std::function<void()> shoot_;
  std::chrono::milliseconds timeout_;
  int line_ = 0;
  bool failed_ = false;
  bool refused_ = false;  // a close with no window to close, which is no time-out
};

}  // namespace velt1::host
