// A person, scripted: starts procedures on their own threads and acts on
// their windows through a ScriptedDisplay, synchronously. Each action waits
// until the procedure has handled it and waits for the person again; each
// wait has a time-out, so a script never hangs. The first failure (a wait
// that timed out, a control that is not there or cannot be used, a message
// box in the way) goes to the failure handler with a message that says what
// was expected and what was there; the script then gives up: every window
// gets Close and every message box its safest button, so the procedure
// threads end, and later actions do nothing.
//
//   ui::ScriptedUser user([](const std::string& m) { ADD_FAILURE() << m; });
//   user.start([] { BrwMVI(); });
//   user.waitWindow("Movimiento de Inventarios");
//   user.type("?GLO:MES", "03");
//   user.press("?Insert:3");
//
// Texts read back have no padding blanks; a message's "|" reads as "\n".
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/display.h"
#include "platform/ui/keys.h"
#include "platform/ui/list_page.h"
#include "platform/ui/message.h"
#include "platform/ui/window_view.h"

namespace velt1::ui {

class ScriptedDisplay;

struct SeenMessage {
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  unsigned buttons = 0;
  unsigned defaultButton = 0;
};

class ScriptedUser {
 public:
  using FailureHandler = std::function<void(const std::string& message)>;

  explicit ScriptedUser(FailureHandler onFailure,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Gives up on what still runs and waits, within the time-out, for the
  // procedure threads to end.
  ~ScriptedUser();
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  Display& display();
  void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  bool failed() const { return failed_; }

  // Runs a procedure on a thread of its own, as the host does.
  void start(std::function<void()> procedure);
  // Waits until every procedure started has ended; false at the time-out.
  bool finish();

  // Windows. waitWindow makes the newest open window of that title (trailing
  // blanks ignored) the one the actions and reads below apply to.
  bool waitWindow(std::string_view title);
  // Waits until the current window closes; the newest window still open
  // becomes the current one.
  bool waitClosed();
  std::string title();
  std::string status();

  // Acting on the current window, as a person would: a hidden, disabled or
  // read-only control refuses.
  bool type(std::string_view control, std::string_view text);  // then leaves the control
  bool press(std::string_view control);                        // buttons; check boxes toggle
  bool chooseRow(std::string_view list, int row);              // 1-based row of the visible page
  bool activateRow(std::string_view list, int row);            // double-click
  bool scroll(std::string_view list, ScrollAction action);
  bool locate(std::string_view list, std::string_view text);
  bool clickHeader(std::string_view list, int column);         // 1-based column
  bool clearHeaderSort(std::string_view list);                 // the header's clear-sort command
  bool chooseMenu(std::string_view list, std::string_view item);  // an item of the list's context menu
  bool pressKey(KeyCode key, std::string_view control = {});   // empty: the focused control
  bool focus(std::string_view control);
  bool closeWindow();

  // Message boxes: waits for the next one not answered yet.
  std::optional<SeenMessage> waitMessage();
  // Answers the message waitMessage returned with one of its buttons.
  bool answer(unsigned button);

  // Reading the current window. text is what the control shows: the value of
  // entries and choices, the caption of the rest.
  std::string text(std::string_view control);
  // Waits until the control shows `expected` (a long pass that lets events
  // through settles between its rows, before it shows its result).
  bool waitText(std::string_view control, std::string_view expected);
  std::string value(std::string_view control);  // the variable, as plain text
  bool hidden(std::string_view control);        // itself or a control holding it
  bool disabled(std::string_view control);
  bool required(std::string_view control);
  bool readOnly(std::string_view control);
  bool checked(std::string_view control);
  std::string icon(std::string_view control);   // a button's icon file
  std::string focused();                        // the name of the control with the focus
  std::vector<std::string> headers(std::string_view list);
  std::vector<std::string> menu(std::string_view list);    // the context menu's items; none when removed
  std::vector<std::string> groups(std::string_view list);  // each column's group header
  std::vector<std::vector<std::string>> rows(std::string_view list);
  CellColours colours(std::string_view list, int row, int column);  // 1-based
  int selectedRow(std::string_view list);

  std::string clipboard();
  bool waitCursor();
  // The answer of the next file dialogue (nullopt: cancelled).
  void answerFileChoice(std::optional<std::string> file);

 private:
  bool fail(const std::string& message);
  std::chrono::steady_clock::time_point deadline() const;
  std::optional<ControlView> find(std::string_view control, const char* action);
  bool act(std::string_view control, Input input, const char* action, bool needsWritable);
  bool settle(std::thread::id thread, const std::string& after);
  std::string scene();

  std::shared_ptr<ScriptedDisplay> display_;
  FailureHandler onFailure_;
  std::chrono::milliseconds timeout_;
  bool failed_ = false;
  WindowId current_ = 0;
  int message_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace velt1::ui
