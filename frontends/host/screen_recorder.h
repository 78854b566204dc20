// `velt1 run --screenshots DIR`: after each step of the script, the window in
// front and any message waiting for an answer are rendered through Qt's
// offscreen platform and saved as numbered PNG files ("003-Titulo.png"),
// each only when it differs from the picture before it.
#pragma once

#include <memory>
#include <string>

namespace velt1::ui {
class ScriptedDisplay;
}

namespace velt1::host {

class ScreenRecorder {
 public:
  // Creates the Qt application object; false from ready() when the folder
  // cannot be made.
  ScreenRecorder(std::string folder, ui::ScriptedDisplay& display);
  ~ScreenRecorder();
  ScreenRecorder(const ScreenRecorder&) = delete;
  ScreenRecorder& operator=(const ScreenRecorder&) = delete;

  bool ready() const { return ready_; }
  void shoot();
  int saved() const { return count_; }

 private:
  struct Qt;
  std::string folder_;
  std::string screenFolder_;  // the offscreen screen's description, removed at the end
  ui::ScriptedDisplay& display_;
  std::unique_ptr<Qt> qt_;
  bool ready_ = false;
  int count_ = 0;
  std::string last_;  // what the last picture showed
};

}  // namespace velt1::host
