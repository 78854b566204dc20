// The desktop's way of opening a procedure: each one on a thread of its own
// with the desktop's display, so several windows can be open at once.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace velt1::ui {
class Display;
}

namespace velt1::host {

class ProcedureLauncher {
 public:
  explicit ProcedureLauncher(ui::Display& display) : display_(display) {}
  // Joins every procedure started; the display must have told them to end.
  ~ProcedureLauncher();
  ProcedureLauncher(const ProcedureLauncher&) = delete;
  ProcedureLauncher& operator=(const ProcedureLauncher&) = delete;

  // False when no procedure is exported under the name.
  bool open(const std::string& name);

 private:
  ui::Display& display_;
  std::vector<std::thread> threads_;
};

}  // namespace velt1::host
