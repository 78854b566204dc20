// The scripted person of screen tests: its failures (a wait that timed out,
// a control that cannot be used) fail the running test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/scripted_user.h"

namespace velt1::test {

inline ui::ScriptedUser::FailureHandler failTest() {
  return [](const std::string& message) { ADD_FAILURE() << "scripted user: " << message; };
}

}  // namespace velt1::test
