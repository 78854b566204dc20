/*
 * Keeps one process-wide record of library starts and stops, as an ordered log and as a state per
 * library. Both change under the same mutex, and readers get copies, so no reference escapes the
 * lock.
 */
#include "components/lifecycle.h"

#include <map>
#include <mutex>

namespace velt1::components {
namespace {

struct Lifecycle {
  std::mutex mutex;
  std::vector<LifecycleEvent> log;
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, SiblingState, std::less<>> siblings;
};

Lifecycle& lifecycle() {
  static Lifecycle instance;
  return instance;
}

}  // namespace

void recordStart(std::string_view library, ui::ErrorClass* errors, ui::INIClass* settings) {
  Lifecycle& l = lifecycle();
  std::lock_guard lock(l.mutex);
  l.log.push_back({std::string(library), true, errors, settings});
  SiblingState& state = l.siblings[std::string(library)];
  state.started = true;
  ++state.starts;
  state.errors = errors;
  state.settings = settings;
}

void recordStop(std::string_view library) {
  Lifecycle& l = lifecycle();
  std::lock_guard lock(l.mutex);
  l.log.push_back({std::string(library), false, nullptr, nullptr});
  SiblingState& state = l.siblings[std::string(library)];
  // The manager pointers stay as the last start set them; only the log entry of a stop carries
  // nulls.
  state.started = false;
  ++state.stops;
}

std::vector<LifecycleEvent> lifecycleLog() {
  Lifecycle& l = lifecycle();
  std::lock_guard lock(l.mutex);
  return l.log;
}

SiblingState siblingState(std::string_view library) {
  Lifecycle& l = lifecycle();
  std::lock_guard lock(l.mutex);
  // Uses find because indexing would add an entry for every unknown name asked about.
  const auto it = l.siblings.find(library);
  return it == l.siblings.end() ? SiblingState{} : it->second;
}

void resetLifecycle() {
  Lifecycle& l = lifecycle();
  std::lock_guard lock(l.mutex);
  l.log.clear();
  l.siblings.clear();
}

}  // namespace velt1::components
