// A process-wide value shared by threads. Reads return a copy and writes
// assign the whole value, both under one mutex for all shared values, so a
// thread never sees a half-written text.
#pragma once

#include <mutex>
#include <utility>

namespace velt1 {

std::mutex& sharedValuesMutex();

template <class T>
class Shared {
 public:
  Shared() = default;
  explicit Shared(T initial) : value_(std::move(initial)) {}
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  T get() const {
    std::lock_guard lock(sharedValuesMutex());
    return value_;
  }
  void set(T value) {
    std::lock_guard lock(sharedValuesMutex());
    value_ = std::move(value);
  }
  // Changes the value in place under the lock.
  template <class F>
  void update(F&& change) {
    std::lock_guard lock(sharedValuesMutex());
    change(value_);
  }

 private:
  T value_{};
};

}  // namespace velt1
