// What the sibling libraries received at their start and stop: each keeps the
// managers of its last start, and one process-wide log keeps every start and
// stop in the order they came, so the caller's order can be checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velt1::ui {
class ErrorClass;
class INIClass;
}  // namespace velt1::ui

namespace velt1::components {

struct LifecycleEvent {
  std::string library;  // "TOVA1", "DROM", …
  bool start = false;   // false: a stop
  ui::ErrorClass* errors = nullptr;  // as received; null for a stop
  ui::INIClass* settings = nullptr;

  friend bool operator==(const LifecycleEvent&, const LifecycleEvent&) = default;
};

// The state of one sibling library after its last start or stop.
struct SiblingState {
  bool started = false;
  int starts = 0;
  int stops = 0;
  ui::ErrorClass* errors = nullptr;  // the managers of the last start
  ui::INIClass* settings = nullptr;
};

// Called by each sibling's start and stop.
void recordStart(std::string_view library, ui::ErrorClass* errors, ui::INIClass* settings);
void recordStop(std::string_view library);

std::vector<LifecycleEvent> lifecycleLog();
// The state of a sibling by its name; a never-started one when unknown.
SiblingState siblingState(std::string_view library);
// Forgets the log and every sibling's state.
void resetLifecycle();

}  // namespace velt1::components
