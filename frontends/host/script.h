// The steps of a `velt1 run` script, one JSON object per line:
//   {"window":"TITLE"}                      wait for a window
//   {"set":"?CONTROL","value":"TEXT"}       type into a control and leave it
//   {"press":"?CONTROL"}                    press a button
//   {"select":"?LIST","row":N}              choose a row of a list's page
//   {"key":"Alt+F11"}                       press a key
//   {"message":"TEXT","answer":"Yes"}       answer the next message box
//   {"expect":"?CONTROL","text":"…","hidden":false,"disabled":false}
//   {"rows":"?LIST","count":N}              the list shows N rows
//   {"close":true}                          close the current window
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/keys.h"

namespace velt1::host {

enum class StepKind { Window, Set, Press, Select, Key, Message, Expect, Rows, Close };

struct Step {
  StepKind kind = StepKind::Window;
  int line = 0;
  std::string target;  // title, control, list or message text
  std::string value;   // typed text, answer button, expected text
  int number = 0;      // row or count
  ui::KeyCode key = 0;
  std::optional<std::string> text;  // expectations that were asked for
  std::optional<bool> hidden;
  std::optional<bool> disabled;
  std::optional<bool> required;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Reads the whole script before anything runs, so a bad line stops it
// before the procedure starts. Blank lines are skipped.
bool readScript(std::istream& in, std::vector<Step>& steps, ScriptError& error);

// "Alt+F11", "Ctrl+'", "Enter", "F2", "Shift+Ctrl+A"…; 0 when unknown.
ui::KeyCode parseKey(const std::string& name);
// "Yes", "No", "Ok", "Cancel", "Abort", "Retry", "Ignore" (also in Spanish); 0 when unknown.
unsigned parseButton(const std::string& name);
std::string buttonName(unsigned button);

}  // namespace velt1::host
