// The desktop Display: procedure threads call it, the Qt main thread shows
// what they publish. Each call hands its data to the main thread through a
// queued call; what the person does comes back through a queue of inputs
// per window that nextInput() waits on. Message boxes and file choices
// block only the procedure's thread, never the main one.
//
//   QApplication app(argc, argv);
//   qt::QtDisplay display;
//   std::thread t = ui::startProcedure(display, [] { procedure(); });
//   app.exec();
//   display.abandon();  // every waiting procedure is told to close
//   t.join();
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QPointer>

#include "platform/ui/display.h"

class QObject;
class QWidget;

namespace velt1::qt {

class FormWindow;

class QtDisplay final : public ui::Display {
 public:
  // Built on the Qt main thread, after the application object.
  QtDisplay();
  ~QtDisplay() override;
  QtDisplay(const QtDisplay&) = delete;
  QtDisplay& operator=(const QtDisplay&) = delete;

  ui::WindowId openWindow(const ui::WindowView& view) override;
  void closeWindow(ui::WindowId window) override;
  void publish(ui::WindowId window, const ui::WindowUpdate& update) override;
  void publishPage(ui::WindowId window, int control, const ui::ListPage& page) override;
  std::optional<ui::Input> nextInput(ui::WindowId window, std::chrono::milliseconds wait) override;
  unsigned message(const ui::MessageRequest& request) override;
  std::string clipboard() override;
  void setClipboard(const std::string& text) override;
  void setWaitCursor(bool on) override;
  std::optional<std::string> chooseFile(const ui::FileRequest& request) override;

  // Main thread: the first window of a procedure thread opens over this one.
  void setMainWindow(QWidget* window) { mainWindow_ = window; }
  // Main thread: the shown window of an id; null once closed.
  FormWindow* window(ui::WindowId id) const;
  // From now on every waiting procedure gets Close, every message its safest
  // button and every file choice a cancel, so that the procedures end.
  void abandon();

 private:
  struct Channel {
    std::deque<ui::Input> inputs;
  };
  // What the main thread answers a waiting procedure thread.
  struct Answer {
    bool done = false;
    unsigned button = 0;
    std::optional<std::string> text;
  };

  void post(std::function<void()> call);
  void send(ui::WindowId window, ui::Input input);
  // Runs `question` on the main thread, which completes the answer (through
  // complete()), and waits for it; an answer not done once abandoned.
  Answer ask(std::function<void(std::shared_ptr<Answer>)> question);
  void complete(const std::shared_ptr<Answer>& answer, unsigned button, std::optional<std::string> text);
  QWidget* topWindowOf(std::thread::id thread) const;

  std::unique_ptr<QObject> context_;  // lives on the main thread; queued calls run in it
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<ui::WindowId, Channel> channels_;  // open windows
  std::map<std::pair<ui::WindowId, int>, ui::ListPage> pendingPages_;
  ui::WindowId lastWindow_ = 0;
  bool abandoned_ = false;

  // Main thread only.
  std::map<ui::WindowId, QPointer<FormWindow>> windows_;
  std::map<std::thread::id, std::vector<ui::WindowId>> stacks_;  // each thread's open windows, in order
  std::set<std::thread::id> waiting_;                            // threads that show the wait cursor
  bool cursorShown_ = false;
  QPointer<QWidget> mainWindow_;
};

}  // namespace velt1::qt
