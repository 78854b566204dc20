// A front end driven by a script instead of a person: it keeps what the
// procedures publish (windows, list pages, messages, the clipboard) and
// hands their threads the inputs the script sends. ScriptedUser is the
// script's side; tests and `velt1 run` act through it.
//
// Every member is safe to call from any thread: the procedures' threads call
// the Display operations, the script's thread the rest.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/ui/display.h"

namespace velt1::ui {

struct ScriptWindow {
  WindowId id = 0;
  std::thread::id thread;
  bool open = true;
  WindowView view;
  std::map<int, ListPage> pages;
  std::deque<Input> inputs;  // sent by the script, not yet taken
};

struct ScriptMessage {
  int id = 0;
  std::thread::id thread;
  MessageRequest request;
  std::optional<unsigned> answer;
  bool done = false;  // the procedure took the answer
};

struct ScriptState {
  std::map<WindowId, ScriptWindow> windows;  // in opening order
  std::map<int, ScriptMessage> messages;     // in showing order
  // Threads that found nothing more to take, waiting for the person or
  // polling between rows of a long pass, until they take an input or an
  // answer.
  std::map<std::thread::id, bool> idle;
  std::set<std::thread::id> ended;           // procedure threads that ended
  std::string clipboard;
  bool waitCursor = false;
  std::deque<std::optional<std::string>> fileAnswers;
  std::string procedureFailure;  // what a procedure thread threw
  // Set when the script gave up: every window then gets Close and every
  // message its safest button, so the procedures end.
  bool abandoned = false;

  // The thread has taken every input sent to its windows and has come back
  // for more (or has ended): what the script sees now is what it handled.
  bool settled(std::thread::id thread) const;
};

class ScriptedDisplay final : public Display {
 public:
  WindowId openWindow(const WindowView& view) override;
  void closeWindow(WindowId window) override;
  void publish(WindowId window, const WindowUpdate& update) override;
  void publishPage(WindowId window, int control, const ListPage& page) override;
  std::optional<Input> nextInput(WindowId window, std::chrono::milliseconds wait) override;
  unsigned message(const MessageRequest& request) override;
  std::string clipboard() override;
  void setClipboard(const std::string& text) override;
  void setWaitCursor(bool on) override;
  std::optional<std::string> chooseFile(const FileRequest& request) override;

  // The script's side.
  using Deadline = std::chrono::steady_clock::time_point;
  // Waits until `ready` holds for the state; false at the deadline, which
  // moves on while a progress bar advances: it falls as long after the last
  // advance as it was set after the call.
  bool waitUntil(Deadline deadline, const std::function<bool(const ScriptState&)>& ready);
  // Reads or changes the state under the lock.
  void inspect(const std::function<void(const ScriptState&)>& read);
  void change(const std::function<void(ScriptState&)>& write);
  void send(WindowId window, Input input);
  void answer(int message, unsigned button);
  // A thread id may be reused once its thread ended: a procedure starting
  // on it is not the one that ended.
  void procedureStarted(std::thread::id thread);
  void procedureEnded(std::thread::id thread, std::string failure);
  void abandon();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  ScriptState state_;
  std::chrono::steady_clock::time_point lastProgress_{};
  WindowId lastWindow_ = 0;
  int lastMessage_ = 0;
};

// A control of a published window by name (case ignored); null when none.
const ControlView* findControl(const WindowView& view, std::string_view name);
// Hidden or disabled, itself or through a control holding it.
bool hiddenIn(const WindowView& view, int number);
bool disabledIn(const WindowView& view, int number);

// What a control shows as its text: the value of the controls that hold one,
// the caption of the rest.
std::string controlText(const ControlView& control);

// The button an abandoned script answers: the one that changes least.
unsigned safestButton(unsigned buttons, unsigned defaultButton);

}  // namespace velt1::ui
