// Helpers of the Qt front-end tests: procedures run on their own threads
// with a QtDisplay, the test acts on the widgets with QTest and waits, with
// a time-out, for what the procedure publishes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>

#include "form_window.h"
#include "platform/db/database.h"
#include "platform/ui/procedure_thread.h"
#include "qt_display.h"

namespace velt1::test {

inline constexpr int kWaitMs = 10000;

// Waits while processing events; false at the time-out.
inline bool waitFor(const std::function<bool()>& ready) { return QTest::qWaitFor(ready, kWaitMs); }

// What a procedure saw, one line per event, written by its thread.
class Seen {
 public:
  void add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::vector<std::string> all() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool has(const std::string& line) const {
    for (const std::string& l : all()) {
      if (l == line) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A display and the procedures started on it; at the end every procedure
// still waiting is told to close and is joined.
class QtScreens {
 public:
  ~QtScreens() {
    display_->abandon();
    for (std::thread& t : threads_) t.join();
    display_.reset();
    QApplication::processEvents();
  }

  qt::QtDisplay& display() { return *display_; }

  void start(std::function<void()> body) {
    threads_.push_back(ui::startProcedure(*display_, [this, body = std::move(body)] {
      ++running_;
      body();
      db::closeThreadConnection();
      --running_;
      ++ended_;
    }));
  }
  int ended() const { return ended_; }

  // The shown window with this title, waiting for it.
  qt::FormWindow* window(const QString& title) {
    qt::FormWindow* found = nullptr;
    waitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = dynamic_cast<qt::FormWindow*>(w);
        if (form != nullptr && form->isVisible() && form->windowTitle() == title) found = form;
      }
      return found != nullptr;
    });
    EXPECT_NE(found, nullptr) << "no window " << title.toStdString();
    return found;
  }

  QMessageBox* messageBox() {
    QMessageBox* found = nullptr;
    waitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) found = box;
      }
      return found != nullptr;
    });
    EXPECT_NE(found, nullptr) << "no message box";
    return found;
  }

 private:
  std::unique_ptr<qt::QtDisplay> display_ = std::make_unique<qt::QtDisplay>();
  std::vector<std::thread> threads_;
  std::atomic<int> running_{0};
  std::atomic<int> ended_{0};
};

// Types text character by character, accents included (QTest's own typing
// takes ASCII only).
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

template <class W>
W* child(QWidget* window, const char* name) {
  W* found = window != nullptr ? window->findChild<W*>(QString::fromUtf8(name)) : nullptr;
  EXPECT_NE(found, nullptr) << "no widget " << name;
  return found;
}

}  // namespace velt1::test
