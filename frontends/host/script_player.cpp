/*
 * Plays the steps against the scripted user and reports to standard output as JSON lines. play()
 * passes each step to perform(): a step that cannot be carried out ends the run, while an
 * expectation that does not hold is only noted in `failed_` by check(), and play goes on. `line_`
 * is set before each step so that reports made further down can name it. After the last step
 * leftOpen() looks for a procedure still running, and its exit code outranks `failed_`.
 */
#include "script_player.h"

#include <chrono>
#include <cstdio>
#include <set>

#include "platform/ui/scripted_display.h"

namespace velt1::host {
namespace {

using Json = nlohmann::json;

const char* iconName(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Stop: return "stop";
    case ui::Icon::Question: return "question";
    case ui::Icon::Exclamation: return "exclamation";
    case ui::Icon::Information: return "information";
    default: return "none";
  }
}

Json buttonNames(unsigned buttons) {
  Json names = Json::array();
  // Tries one bit at a time from 1 up to Cancel, so a button with a higher bit than Cancel would
  // not be listed.
  for (unsigned b = 1; b <= ui::kButtonCancel; b <<= 1) {
    if ((buttons & b) != 0) names.push_back(buttonName(b));
  }
  return names;
}

// The steps whose failure play() reports as a time-out, unless `refused_` is set.
bool waits(const Step& step) {
  return step.kind == StepKind::Window || step.kind == StepKind::Message || step.kind == StepKind::Close;
}

constexpr const char* kLeftOpen = "el procedimiento siguió abierto después del último paso";

}  // namespace

void printLine(const Json& line) {
  std::printf("%s\n", line.dump().c_str());
  // Flushed line by line, so a program reading through a pipe sees each result as it happens.
  std::fflush(stdout);
}

int ScriptPlayer::play(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    line_ = step.line;
    if (!perform(step)) {
      printLine({{"line", step.line}, {"error", failure_}});
      // A wait that ran out gives 3. A refused Close, or a failure in any other kind of step,
      // gives 1.
      return waits(step) && !refused_ ? 3 : 1;
    }
    // Expect and Rows only read the display, so they call for no new picture.
    if (step.kind != StepKind::Expect && step.kind != StepKind::Rows) shoot();
  }
  if (const int open = leftOpen(); open != 0) return open;
  return failed_ ? 1 : 0;
}

void ScriptPlayer::shoot() {
  if (shoot_) shoot_();
}

bool ScriptPlayer::perform(const Step& step) {
  switch (step.kind) {
    case StepKind::Window:
      if (!user_.waitWindow(step.target)) return false;
      printLine({{"line", line_}, {"opened", user_.title()}});
      return true;
    case StepKind::Set: return user_.type(step.target, step.value);
    case StepKind::Press: return user_.press(step.target);
    case StepKind::Select: return user_.chooseRow(step.target, step.number);
    case StepKind::Key: return user_.pressKey(step.key);
    case StepKind::Message: return answerMessage(step);
    case StepKind::Expect: return expect(step);
    case StepKind::Rows: {
      const int count = static_cast<int>(user_.rows(step.target).size());
      // Checked before the count is judged, so a list that could not be read is not taken for one
      // with that many rows.
      if (user_.failed()) return false;
      check(count == step.number, {{"rows", step.target}, {"count", count}, {"expected", step.number}});
      return true;
    }
    case StepKind::Close: {
      // Taken before closing, because the report is printed once the window has gone.
      const std::string title = user_.title();
      if (!user_.closeWindow()) {
        // Marks that the close itself failed, as opposed to the wait after it, so play() returns 1
        // instead of 3.
        refused_ = true;
        return false;
      }
      if (!user_.waitClosed()) return false;
      printLine({{"line", line_}, {"closed", title}});
      return true;
    }
  }
  return false;
}

bool ScriptPlayer::answerMessage(const Step& step) {
  const auto seen = user_.waitMessage();
  if (!seen) return false;
  // The message has to be pictured while it still waits; once answered it no longer counts as
  // pending.
  shoot();
  std::string expected = step.target;
  // In the script '|' stands for a line break: "Uno|Dos" matches a message showing "Uno" and "Dos"
  // on two lines.
  for (char& c : expected) {
    if (c == '|') c = '\n';
  }
  check(seen->text == expected, {{"message", seen->text},
                                 {"caption", seen->caption},
                                 {"icon", iconName(seen->icon)},
                                 {"buttons", buttonNames(seen->buttons)},
                                 {"answer", step.value}});
  // Answered even when the text did not match, so the procedure can go on and later steps still
  // run.
  return user_.answer(parseButton(step.value));
}

bool ScriptPlayer::expect(const Step& step) {
  Json line{{"expect", step.target}};
  bool held = true;
  if (step.text) {
    const std::string actual = user_.text(step.target);
    line["text"] = actual;
    // The actual value is read and stored before `held` is combined, so the report shows every
    // property asked for, even after one has failed.
    held = held && actual == *step.text;
  }
  if (step.hidden) {
    const bool actual = user_.hidden(step.target);
    line["hidden"] = actual;
    held = held && actual == *step.hidden;
  }
  if (step.disabled) {
    const bool actual = user_.disabled(step.target);
    line["disabled"] = actual;
    held = held && actual == *step.disabled;
  }
  if (step.required) {
    const bool actual = user_.required(step.target);
    line["required"] = actual;
    held = held && actual == *step.required;
  }
  // One check covers all the reads above; if any failed, no result line is printed and the step
  // fails as a whole.
  if (user_.failed()) return false;
  check(held, std::move(line));
  return true;
}

void ScriptPlayer::check(bool held, Json line) {
  line["line"] = line_;
  line["ok"] = held;
  if (!held) failed_ = true;
  printLine(line);
}

// What the procedure shows after the last step: the windows still open and
// every message and window that comes once they get Close and each message
// its safest button. 0 when the procedure had ended.
int ScriptPlayer::leftOpen() {
  // An unchecked cast: the user must have been built on a ScriptedDisplay.
  auto& display = static_cast<ui::ScriptedDisplay&>(user_.display());
  // A script with no steps: the procedure has first to end or to wait for
  // the person.
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  display.waitUntil(deadline, [](const ui::ScriptState& s) {
    if (!s.ended.empty()) return true;
    for (const auto& [thread, idle] : s.idle) {
      if (idle) return true;
    }
    return false;
  });
  // Noted before abandon(), so that the report leaves out what the script had already closed or
  // answered and keeps what was open or appears afterwards.
  std::set<ui::WindowId> closed;
  std::set<int> answered;
  bool ended = false;
  display.inspect([&](const ui::ScriptState& s) {
    ended = !s.ended.empty();
    for (const auto& [id, w] : s.windows) {
      if (!w.open) closed.insert(id);
    }
    for (const auto& [id, m] : s.messages) {
      if (m.answer) answered.insert(id);
    }
  });
  if (ended) return 0;
  display.abandon();
  ended = display.waitUntil(deadline, [](const ui::ScriptState& s) { return !s.ended.empty(); });
  display.inspect([&](const ui::ScriptState& s) {
    for (const auto& [id, w] : s.windows) {
      if (closed.count(id) == 0) printLine({{"line", line_}, {"window_left_open", w.view.title}, {"answer", "Close"}});
    }
    for (const auto& [id, m] : s.messages) {
      if (answered.count(id) != 0) continue;
      printLine({{"line", line_},
                 {"message_left_open", m.request.text},
                 {"caption", m.request.caption},
                 {"icon", iconName(m.request.icon)},
                 {"buttons", buttonNames(m.request.buttons)},
                 {"answer", m.answer ? buttonName(*m.answer) : std::string()}});
    }
  });
  printLine({{"line", line_}, {"error", kLeftOpen}});
  // The procedure was still open, so this is never 0: 1 when it ended after being abandoned, 3
  // when it had not ended by the deadline.
  return ended ? 1 : 3;
}

}  // namespace velt1::host
