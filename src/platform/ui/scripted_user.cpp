/*
 * Plays the person at the screen: starts procedures on their own threads and drives their windows
 * through a shared ScriptedDisplay. A script first waits for a window or message, which becomes
 * the current one, and then acts on it. An action looks up its control, checks that a person could
 * use it, sends the input and waits until the owning thread has settled. The first failure is
 * reported through the handler and abandons the display, and later steps then return at once
 * without acting.
 */
#include "platform/ui/scripted_user.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "platform/core/text.h"
#include "platform/ui/procedure_thread.h"
#include "platform/ui/scripted_display.h"

namespace velt1::ui {
namespace {

// Keeps a message of several lines on one line of the failure text.
std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\n') c = '|';
  }
  return out;
}

// The map is ordered by id, so this is the oldest message still open, whichever thread shows it.
const ScriptMessage* unanswered(const ScriptState& s) {
  for (const auto& [id, m] : s.messages) {
    if (!m.answer) return &m;
  }
  return nullptr;
}

// Limited to one thread: a message shown by another procedure does not stop input to this one.
const ScriptMessage* unansweredOf(const ScriptState& s, std::thread::id thread) {
  for (const auto& [id, m] : s.messages) {
    if (!m.answer && m.thread == thread) return &m;
  }
  return nullptr;
}

}  // namespace

// The display is shared, not owned outright, because a procedure thread may outlive this object.
ScriptedUser::ScriptedUser(FailureHandler onFailure, std::chrono::milliseconds timeout)
    : display_(std::make_shared<ScriptedDisplay>()), onFailure_(std::move(onFailure)), timeout_(timeout) {}

// Abandons the display so that waiting procedures receive Close, then allows one timeout for them
// to end. Threads already joined by finish() are no longer joinable and are passed over.
ScriptedUser::~ScriptedUser() {
  display_->abandon();
  std::vector<std::thread::id> ids;
  for (const std::thread& t : threads_) {
    if (t.joinable()) ids.push_back(t.get_id());
  }
  display_->waitUntil(deadline(), [&](const ScriptState& s) {
    for (const auto& id : ids) {
      if (s.ended.count(id) == 0) return false;
    }
    return true;
  });
  std::set<std::thread::id> ended;
  // Copied so that joining happens without the display's lock, which a procedure still running may
  // need.
  display_->inspect([&](const ScriptState& s) { ended = s.ended; });
  for (std::thread& t : threads_) {
    if (!t.joinable()) continue;
    // A procedure that ignores Close cannot be joined; it keeps the display
    // alive through its own reference.
    if (ended.count(t.get_id()) != 0) t.join();
    else t.detach();
  }
}

Display& ScriptedUser::display() { return *display_; }

// Computed afresh for each wait, so the timeout applies to a single step and not to the whole
// script.
std::chrono::steady_clock::time_point ScriptedUser::deadline() const {
  return std::chrono::steady_clock::now() + timeout_;
}

// Returns false so that callers can report and return in one statement. Only the first call
// reaches the handler; later ones are mostly consequences of it. It takes the display's lock
// through abandon(), so it must not be called from inside an inspect or waitUntil callback.
bool ScriptedUser::fail(const std::string& message) {
  if (failed_) return false;
  failed_ = true;
  display_->abandon();
  if (onFailure_) onFailure_(message);
  return false;
}

// Describes what is on the screen for failure texts. It locks the display itself, which is why
// callers build their message after their own callback has returned.
std::string ScriptedUser::scene() {
  std::string out;
  display_->inspect([&](const ScriptState& s) {
    std::string windows;
    for (const auto& [id, w] : s.windows) {
      if (!w.open) continue;
      windows += fmt::format("{}'{}'", windows.empty() ? "" : ", ", w.view.title);
    }
    out = windows.empty() ? "no hay ninguna ventana abierta" : "ventanas abiertas: " + windows;
    if (const ScriptMessage* m = unanswered(s)) {
      out += fmt::format("; se muestra un mensaje: '{}' (título '{}')", oneLine(m->request.text),
                         m->request.caption);
    }
    if (!s.procedureFailure.empty()) out += "; un procedimiento falló: " + s.procedureFailure;
  });
  return out;
}

void ScriptedUser::start(std::function<void()> procedure) {
  // The thread's function holds its own reference, which keeps the display valid if the destructor
  // has to detach the thread.
  std::shared_ptr<ScriptedDisplay> display = display_;
  threads_.push_back(startProcedure(*display, [display, procedure = std::move(procedure)] {
    display->procedureStarted(std::this_thread::get_id());
    std::string failure;
    // An exception leaving a thread's function would terminate the program, so it is turned into a
    // text that finish() and scene() report.
    try {
      procedure();
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "una excepción que no es std::exception";
    }
    display->procedureEnded(std::this_thread::get_id(), std::move(failure));
  }));
}

// Waits for the procedures started so far. True means that their threads ended and were joined;
// problems are reported through fail(), so a late or failed procedure can still come with true.
bool ScriptedUser::finish() {
  std::vector<std::thread::id> ids;
  for (const std::thread& t : threads_) {
    if (t.joinable()) ids.push_back(t.get_id());
  }
  const auto allEnded = [&](const ScriptState& s) {
    for (const auto& id : ids) {
      if (s.ended.count(id) == 0) return false;
    }
    return true;
  };
  bool ended = display_->waitUntil(deadline(), allEnded);
  if (!ended) {
    fail(fmt::format("los procedimientos no habían terminado a los {} ms; {}", timeout_.count(), scene()));
    // fail() has abandoned the display, so procedures that were waiting for input now get Close;
    // this second wait gives them time to end.
    ended = display_->waitUntil(deadline(), allEnded);
  }
  std::string failure;
  display_->inspect([&](const ScriptState& s) { failure = s.procedureFailure; });
  if (!failure.empty()) fail("un procedimiento falló: " + failure);
  // Joining here could block without limit; the destructor deals with threads that are still
  // running.
  if (!ended) return false;
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
  return true;
}

// Called after the input or answer has been recorded. The queued input or cleared idle flag keeps
// the check false until the thread has dealt with it. `after` names the step for the failure text.
bool ScriptedUser::settle(std::thread::id thread, const std::string& after) {
  if (display_->waitUntil(deadline(), [&](const ScriptState& s) { return s.settled(thread); })) return true;
  return fail(fmt::format("el procedimiento seguía ocupado {} ms después de {}; {}", timeout_.count(), after, scene()));
}

bool ScriptedUser::waitWindow(std::string_view title) {
  if (failed_) return false;
  const std::string wanted = clip(title);
  WindowId found = 0;
  const bool ok = display_->waitUntil(deadline(), [&](const ScriptState& s) {
    // Goes from the newest window to the oldest, so of two open windows with the same title the
    // later one is chosen. Its thread must also be settled, so that the window has had its first
    // updates before the script acts.
    for (auto w = s.windows.rbegin(); w != s.windows.rend(); ++w) {
      if (w->second.open && clip(w->second.view.title) == wanted && s.settled(w->second.thread)) {
        found = w->first;
        return true;
      }
    }
    return false;
  });
  if (!ok) return fail(fmt::format("no se abrió ninguna ventana '{}' en {} ms; {}", wanted, timeout_.count(), scene()));
  current_ = found;
  return true;
}

// Waits for the current window to close and its thread to settle, then moves to the newest window
// still open. With windows 1, 2 and 3 of which 3 closes, 2 becomes current; with none left it is
// 0.
bool ScriptedUser::waitClosed() {
  if (failed_) return false;
  const WindowId closing = current_;
  WindowId next = 0;
  const bool ok = display_->waitUntil(deadline(), [&](const ScriptState& s) {
    const auto w = s.windows.find(closing);
    if (w == s.windows.end()) return true;
    if (w->second.open || !s.settled(w->second.thread)) return false;
    next = 0;
    for (const auto& [id, other] : s.windows) {
      // Ids ascend through the map, so the last open one seen is the highest.
      if (other.open) next = id;
    }
    return true;
  });
  if (!ok) return fail(fmt::format("la ventana no se había cerrado {} ms después; {}", timeout_.count(), scene()));
  current_ = next;
  return true;
}

// Returns a copy, since the published view may change as soon as the lock is released. `action` is
// only wording for the failure text.
std::optional<ControlView> ScriptedUser::find(std::string_view control, const char* action) {
  if (failed_) return std::nullopt;
  std::optional<ControlView> found;
  bool open = false;
  std::string title;
  display_->inspect([&](const ScriptState& s) {
    const auto w = s.windows.find(current_);
    if (w == s.windows.end()) return;
    open = w->second.open;
    title = w->second.view.title;
    if (const ControlView* c = findControl(w->second.view, control)) found = *c;
  });
  // Tested first because without a current window there is no title to name in the second message.
  if (current_ == 0) {
    fail(fmt::format("no se puede {} {}: no se esperó ninguna ventana; {}", action, control, scene()));
    return std::nullopt;
  }
  if (!found) {
    fail(fmt::format("no se puede {} {}: la ventana '{}' no tiene ese control", action, control, title));
    return std::nullopt;
  }
  return found;
}

bool ScriptedUser::act(std::string_view control, Input input, const char* action, bool needsWritable) {
  if (failed_) return false;
  std::string what = control.empty() ? std::string(action) : fmt::format("{} {}", action, control);
  if (!control.empty()) {
    const auto c = find(control, action);
    if (!c) return false;
    input.control = c->number;
  }
  std::string refusal;
  bool notOpen = false;
  std::thread::id thread;
  display_->inspect([&](const ScriptState& s) {
    const auto w = s.windows.find(current_);
    if (w == s.windows.end() || !w->second.open) {
      notOpen = true;
      return;
    }
    thread = w->second.thread;
    // A thread showing a message takes no window input. The input would stay queued and settle()
    // would run to its timeout, so the step is refused with the message's text instead.
    if (const ScriptMessage* m = unansweredOf(s, thread)) {
      refusal = fmt::format("se muestra un mensaje: '{}'", oneLine(m->request.text));
      return;
    }
    // Without a control number there is no state to check.
    if (input.control == 0) return;
    // Control numbers start at 1 and the vector at 0. The view is read again here because it may
    // have changed since find() copied it.
    const ControlView& c = w->second.view.controls[static_cast<std::size_t>(input.control - 1)];
    if (hiddenIn(w->second.view, c.number)) refusal = "está oculto";
    else if (disabledIn(w->second.view, c.number)) refusal = "está deshabilitado";
    else if (needsWritable && c.state.readOnly) refusal = "es de solo lectura";
  });
  if (notOpen) {
    // Say which windows are open, so that the script can wait for one.
    refusal = fmt::format("{}; {}", current_ == 0 ? "no se esperó ninguna ventana" : "su ventana ya no está abierta",
                          scene());
  }
  if (!refusal.empty()) return fail(fmt::format("no se puede {}: {}", what, refusal));
  display_->send(current_, std::move(input));
  return settle(thread, what);
}

// The one action that asks for a writable control; the others are allowed on a read-only one.
bool ScriptedUser::type(std::string_view control, std::string_view text) {
  Input input{InputKind::Type};
  input.text = std::string(text);
  return act(control, std::move(input), "escribir en", true);
}

bool ScriptedUser::press(std::string_view control) { return act(control, Input{InputKind::Press}, "pulsar", false); }

bool ScriptedUser::chooseRow(std::string_view list, int row) {
  Input input{InputKind::Choose};
  input.row = row;
  return act(list, std::move(input), "elegir una fila de", false);
}

bool ScriptedUser::activateRow(std::string_view list, int row) {
  Input input{InputKind::Activate};
  input.row = row;
  return act(list, std::move(input), "hacer doble clic en una fila de", false);
}

bool ScriptedUser::scroll(std::string_view list, ScrollAction action) {
  Input input{InputKind::Scroll};
  input.scroll = action;
  return act(list, std::move(input), "desplazar", false);
}

bool ScriptedUser::locate(std::string_view list, std::string_view text) {
  Input input{InputKind::Locate};
  input.text = std::string(text);
  return act(list, std::move(input), "buscar en", false);
}

bool ScriptedUser::clickHeader(std::string_view list, int column) {
  Input input{InputKind::HeaderClick};
  input.column = column;
  return act(list, std::move(input), "pulsar un encabezado de columna de", false);
}

bool ScriptedUser::clearHeaderSort(std::string_view list) {
  return act(list, Input{InputKind::HeaderClear}, "quitar el orden por encabezado de", false);
}

// The item must match its menu text exactly, case included. The menu is looked up in a copy of the
// control, and act() then checks the control again before sending.
bool ScriptedUser::chooseMenu(std::string_view list, std::string_view item) {
  const auto c = find(list, "elegir un elemento del menú de");
  if (!c) return false;
  const auto found = std::find(c->state.menu.begin(), c->state.menu.end(), item);
  if (found == c->state.menu.end()) {
    return fail("el menú de " + std::string(list) + " no tiene el elemento \"" + std::string(item) + "\"");
  }
  Input input{InputKind::MenuChoose};
  // Menu choices are sent counting from 1: the first item has offset 0 and is sent as 1.
  input.row = static_cast<int>(found - c->state.menu.begin()) + 1;
  return act(list, std::move(input), "elegir un elemento del menú de", false);
}

// With an empty control name the key goes to the window rather than to a named control.
bool ScriptedUser::pressKey(KeyCode key, std::string_view control) {
  Input input{InputKind::Key};
  input.key = key;
  return act(control, std::move(input), "pulsar una tecla en", false);
}

bool ScriptedUser::focus(std::string_view control) { return act(control, Input{InputKind::Focus}, "enfocar", false); }

bool ScriptedUser::closeWindow() { return act({}, Input{InputKind::Close}, "cerrar la ventana", false); }

// Accepts the oldest unanswered message of any thread and remembers its id for answer(). What is
// returned is a copy, so it stays valid after the message is gone.
std::optional<SeenMessage> ScriptedUser::waitMessage() {
  if (failed_) return std::nullopt;
  std::optional<SeenMessage> seen;
  const bool ok = display_->waitUntil(deadline(), [&](const ScriptState& s) {
    const ScriptMessage* m = unanswered(s);
    if (m == nullptr) return false;
    message_ = m->id;
    seen = SeenMessage{m->request.text, m->request.caption, m->request.icon, m->request.buttons,
                       m->request.defaultButton};
    return true;
  });
  if (!ok) fail(fmt::format("no se mostró ningún mensaje en {} ms; {}", timeout_.count(), scene()));
  return seen;
}

// Needs a waitMessage() first, which chose the message. A second answer to the same message is
// refused.
bool ScriptedUser::answer(unsigned button) {
  if (failed_) return false;
  std::string refusal;
  std::thread::id thread;
  display_->inspect([&](const ScriptState& s) {
    const auto m = s.messages.find(message_);
    if (m == s.messages.end() || m->second.answer) {
      refusal = "ningún mensaje espera respuesta";
      return;
    }
    thread = m->second.thread;
    // The button must be one the message offers: Cancel is refused on a message with only Yes and
    // No.
    if ((m->second.request.buttons & button) == 0 || button == 0) refusal = "el mensaje no tiene ese botón";
  });
  if (!refusal.empty()) return fail(fmt::format("no se puede responder {}: {}", button, refusal));
  display_->answer(message_, button);
  // The display cleared the thread's idle flag along with the answer, so this waits until the
  // procedure has moved on to its next wait or has ended.
  return settle(thread, "responder un mensaje");
}

}  // namespace velt1::ui
