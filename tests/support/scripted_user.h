// The scripted person of screen tests: its failures (a wait that timed out,
// a control that cannot be used) fail the running test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <chrono>

#include "platform/ui/scripted_display.h"
#include "platform/ui/scripted_user.h"

namespace velt1::test {

inline ui::ScriptedUser::FailureHandler failTest() {
  return [](const std::string& message) { ADD_FAILURE() << "scripted user: " << message; };
}

// Makes a procedure thread wait (at most ten seconds) until the person's next
// action has reached one of its windows, so that action lands between two
// known rows of a long pass.
inline void waitForThePerson(ui::ScriptedUser& user) {
  auto& scripted = static_cast<ui::ScriptedDisplay&>(user.display());
  scripted.waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10), [](const ui::ScriptState& s) {
    for (const auto& [id, window] : s.windows) {
      if (!window.inputs.empty()) return true;
    }
    return false;
  });
}

}  // namespace velt1::test
