// Timing ours beside the engine's bare side: the two run in turn, so that a
// busy moment of the machine falls on both alike, and each figure is the
// median of its runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace velt1::bench {

// The middle value of `values` (the upper one of an even count).
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The medians of `runs` runs of each, in `Unit` (std::milli, std::micro…).
template <class Unit>
std::pair<double, double> pairedMedians(int runs, const std::function<void()>& ours,
                                        const std::function<void()>& bare) {
  std::vector<double> a, b;
  const auto time = [](const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - start).count();
  };
  for (int i = 0; i < runs; ++i) {
    a.push_back(time(ours));
    b.push_back(time(bare));
  }
  return {median(std::move(a)), median(std::move(b))};
}

}  // namespace velt1::bench
