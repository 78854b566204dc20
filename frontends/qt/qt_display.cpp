/*
 * Lets procedures running on their own threads drive windows that belong to the main thread. Calls
 * that touch widgets are posted to context_ and run there in order, so windows_, stacks_ and
 * waiting_ are used by those posted calls without a lock. Inputs travel back through channels_,
 * which mutex_ guards together with the pending pages and answers, and changed_ wakes the threads
 * waiting for them. Questions such as message boxes block the asking thread until the main thread
 * completes the answer.
 */
#include "qt_display.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include "form_window.h"
#include "message_box.h"
#include "platform/report/preview_window.h"
#include "platform/ui/scripted_display.h"

namespace velt1::qt {
namespace {

// "Texto|*.txt|Todos|*.*" as Qt writes it: "Texto (*.txt);;Todos (*.*)".
QString filterOf(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
  return out.join(QStringLiteral(";;"));
}

// The print preview fills the screen: it is the window holding the page image.
bool isPreview(const ui::WindowView& view) {
  return ui::findControl(view, report::kPreviewImage) != nullptr && view.title == report::kPreviewTitle;
}

}  // namespace

// Posted calls run on the thread context_ belongs to, so the display has to be constructed on the
// main thread.
QtDisplay::QtDisplay() : context_(std::make_unique<QObject>()) {}

QtDisplay::~QtDisplay() {
  // Waiting threads are released first, since no posted call will answer them any more.
  abandon();
  for (auto& [id, w] : windows_) delete w.data();
}

void QtDisplay::post(std::function<void()> call) {
  // Queued even when called from the main thread, so the call never runs before post returns.
  // Whatever the call captures must outlive the caller, which is why callers capture copies.
  QMetaObject::invokeMethod(context_.get(), std::move(call), Qt::QueuedConnection);
}

// From here on nextInput reports Close and ask returns unanswered, so no procedure stays blocked
// on the display.
void QtDisplay::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  changed_.notify_all();
}

FormWindow* QtDisplay::window(ui::WindowId id) const {
  const auto found = windows_.find(id);
  return found == windows_.end() ? nullptr : found->second.data();
}

// The newest window still alive among those the thread opened, else the main window. Messages and
// file dialogs use it as parent too, so they appear over the procedure that asked.
QWidget* QtDisplay::topWindowOf(std::thread::id thread) const {
  if (const auto found = stacks_.find(thread); found != stacks_.end()) {
    for (auto id = found->second.rbegin(); id != found->second.rend(); ++id) {
      if (FormWindow* w = window(*id)) return w;
    }
  }
  return mainWindow_.data();
}

ui::WindowId QtDisplay::openWindow(const ui::WindowView& view) {
  ui::WindowId id = 0;
  {
    std::lock_guard lock(mutex_);
    id = ++lastWindow_;
    // The channel exists before the window does, so the procedure may call nextInput at once;
    // without a channel it would be told Close.
    channels_[id];
  }
  // Taken here because inside the posted call the current thread would be the main one.
  const std::thread::id thread = std::this_thread::get_id();
  post([this, id, thread, view] {
    QWidget* parent = topWindowOf(thread);
    const bool opener = parent != nullptr && parent != mainWindow_.data();
    auto* w = new FormWindow(view, [this, id](ui::Input input) { send(id, std::move(input)); }, parent);
    // A window opened by a window of the same procedure stays over it and
    // keeps it from input until it closes.
    if (opener) w->setWindowModality(Qt::WindowModal);
    windows_[id] = w;
    stacks_[thread].push_back(id);
    if (isPreview(view)) {
      w->showMaximized();
    } else {
      centreOn(*w, parent);
      w->show();
    }
    w->raise();
    w->activateWindow();
  });
  return id;
}

void QtDisplay::closeWindow(ui::WindowId id) {
  {
    std::lock_guard lock(mutex_);
    // The channel goes first: a thread waiting on this window wakes with Close, and inputs still
    // coming from the widgets are dropped by send until the window itself is gone.
    channels_.erase(id);
    changed_.notify_all();
  }
  post([this, id] {
    if (FormWindow* w = window(id)) {
      w->closeFromModel();
      // Deletion waits for the event loop, as one of the window's own handlers may still be
      // running.
      w->deleteLater();
    }
    windows_.erase(id);
    for (auto stack = stacks_.begin(); stack != stacks_.end();) {
      // The id is removed wherever it stands, not only at the top, and a thread left without
      // windows loses its entry.
      std::erase(stack->second, id);
      stack = stack->second.empty() ? stacks_.erase(stack) : std::next(stack);
    }
  });
}

void QtDisplay::publish(ui::WindowId id, const ui::WindowUpdate& update) {
  post([this, id, update] {
    if (FormWindow* w = window(id)) w->apply(update);
  });
}

void QtDisplay::publishPage(ui::WindowId id, int control, const ui::ListPage& page) {
  const auto key = std::make_pair(id, control);
  bool queued = false;
  {
    // Only the newest page of a list is shown: pages published while the
    // main thread was busy are dropped, so fast scrolling never piles up.
    std::lock_guard lock(mutex_);
    // If pages 1, 2 and 3 arrive before the main thread gets to them, the first queues the call
    // and the others only replace the stored page, so page 3 alone is drawn.
    queued = pendingPages_.count(key) != 0;
    pendingPages_[key] = page;
  }
  if (queued) return;
  post([this, key] {
    ui::ListPage latest;
    {
      std::lock_guard lock(mutex_);
      const auto found = pendingPages_.find(key);
      if (found == pendingPages_.end()) return;
      latest = std::move(found->second);
      pendingPages_.erase(found);
    }
    if (FormWindow* w = window(key.first)) w->showPage(key.second, latest);
  });
}

void QtDisplay::send(ui::WindowId id, ui::Input input) {
  std::lock_guard lock(mutex_);
  if (auto found = channels_.find(id); found != channels_.end()) {
    found->second.inputs.push_back(std::move(input));
    changed_.notify_all();
  }
}

// A negative wait blocks until something happens, zero only polls, and a positive one sets a
// limit. Nullopt means no input came in time; a closed window or an abandoned display gives Close
// instead, even if inputs were still queued.
std::optional<ui::Input> QtDisplay::nextInput(ui::WindowId id, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  const auto ready = [&] {
    const auto found = channels_.find(id);
    return abandoned_ || found == channels_.end() || !found->second.inputs.empty();
  };
  if (!ready()) {
    if (wait < std::chrono::milliseconds(0)) changed_.wait(lock, ready);
    else if (wait > std::chrono::milliseconds(0)) changed_.wait_for(lock, wait, ready);
  }
  const auto found = channels_.find(id);
  if (abandoned_ || found == channels_.end()) return ui::Input{ui::InputKind::Close};
  if (found->second.inputs.empty()) return std::nullopt;
  ui::Input input = std::move(found->second.inputs.front());
  found->second.inputs.pop_front();
  return input;
}

// Must not be called on the main thread, which would then wait for a call only it can run. The
// answer is shared because the box may finish after abandon has already let the asking thread go;
// complete then still writes to live memory.
QtDisplay::Answer QtDisplay::ask(std::function<void(std::shared_ptr<Answer>)> question) {
  auto answer = std::make_shared<Answer>();
  {
    std::lock_guard lock(mutex_);
    if (abandoned_) return {};
  }
  post([question = std::move(question), answer] { question(answer); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return abandoned_ || answer->done; });
  return *answer;
}

void QtDisplay::complete(const std::shared_ptr<Answer>& answer, unsigned button, std::optional<std::string> text) {
  // Filled in under the mutex the waiting thread checks done with, so it never sees a half-written
  // answer.
  std::lock_guard lock(mutex_);
  answer->button = button;
  answer->text = std::move(text);
  answer->done = true;
  changed_.notify_all();
}

unsigned QtDisplay::message(const ui::MessageRequest& request) {
  const std::thread::id thread = std::this_thread::get_id();
  const Answer answer = ask([this, request, thread](std::shared_ptr<Answer> to) {
    QMessageBox* box = makeMessageBox(request, topWindowOf(thread));
    QObject::connect(box, &QMessageBox::finished, context_.get(), [this, box, request, to] {
      complete(to, answerOf(*box, request), std::nullopt);
    });
    // open returns at once and the main thread keeps serving other windows; finished delivers the
    // answer later.
    box->open();
  });
  // Without an answer, as after abandon, the procedure gets the request's safest button.
  return answer.done ? answer.button : ui::safestButton(request.buttons, request.defaultButton);
}

std::string QtDisplay::clipboard() {
  // The clipboard is read on the main thread while the caller waits; an abandoned display gives an
  // empty string.
  const Answer answer = ask([this](std::shared_ptr<Answer> to) {
    complete(to, 0, QApplication::clipboard()->text().toStdString());
  });
  return answer.text.value_or(std::string());
}

void QtDisplay::setClipboard(const std::string& text) {
  post([text] { QApplication::clipboard()->setText(QString::fromStdString(text)); });
}

void QtDisplay::setWaitCursor(bool on) {
  const std::thread::id thread = std::this_thread::get_id();
  post([this, thread, on] {
    // Several procedures can be busy at once, so the cursor stays until the last one ends. Qt
    // stacks override cursors, and cursorShown_ keeps it to one: A on, B on, A off leaves it
    // shown, and B off restores it.
    if (on) waiting_.insert(thread);
    else waiting_.erase(thread);
    if (!waiting_.empty() && !cursorShown_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (waiting_.empty() && cursorShown_) QApplication::restoreOverrideCursor();
    cursorShown_ = !waiting_.empty();
  });
}

std::optional<std::string> QtDisplay::chooseFile(const ui::FileRequest& request) {
  const std::thread::id thread = std::this_thread::get_id();
  const Answer answer = ask([this, request, thread](std::shared_ptr<Answer> to) {
    auto* dialog = new QFileDialog(topWindowOf(thread), QString::fromStdString(request.title),
                                   QString::fromStdString(request.initial), filterOf(request.filter));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening requires an existing file.
    dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::finished, context_.get(), [this, dialog, to](int result) {
      std::optional<std::string> chosen;
      // A cancelled dialog completes with no text, so the caller gets nullopt, just as when the
      // display is abandoned.
      if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        chosen = dialog->selectedFiles().constFirst().toStdString();
      }
      complete(to, 0, std::move(chosen));
    });
    dialog->open();
  });
  return answer.done ? answer.text : std::nullopt;
}

}  // namespace velt1::qt
