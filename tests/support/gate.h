// A pause that one thread waits at until another opens it (for at most ten
// seconds, so a test never hangs).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velt1::test {

class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

}  // namespace velt1::test
