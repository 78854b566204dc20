// Formatting through a parsed picture beside the bare formatting of the same
// values: "n-14.2" against snprintf "%14.2f" and fmt's "{:14.2f}" (neither
// groups thousands nor rounds half away from zero, so they are a floor, not
// an equal), and "d6." against splitting the date and fmt's
// "{:02}.{:02}.{:04}". Each run goes through a fixed set of values so that no
// branch is learnt from one number.
#include <benchmark/benchmark.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/picture.h"

namespace velt1 {
namespace {

constexpr std::size_t kValues = 1024;

const std::vector<double>& amounts() {
  static const std::vector<double> values = [] {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-5e6, 5e6);
    std::vector<double> out(kValues);
    for (double& v : out)
      v = static_cast<double>(static_cast<long long>(spread(random) * 100)) / 100;
    return out;
  }();
  return values;
}

const std::vector<Date>& dates() {
  static const std::vector<Date> values = [] {
    std::mt19937 random(11);
    const Date first = makeDate(1990, 1, 1);
    std::vector<Date> out(kValues);
    for (Date& d : out) d = first + static_cast<Date>(random() % 20000);
    return out;
  }();
  return values;
}

template <class Values, class Fn>
void run(benchmark::State& state, const Values& values, Fn fn) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(values[i]));
    i = (i + 1) % kValues;
  }
  state.SetItemsProcessed(state.iterations());
}

void pictureNumber(benchmark::State& state) {
  const Picture picture = *parsePicture("n-14.2");
  run(state, amounts(), [&](double v) { return format(v, picture); });
}
BENCHMARK(pictureNumber);

void bareSnprintfNumber(benchmark::State& state) {
  run(state, amounts(), [](double v) {
    std::array<char, 32> buf{};
    std::snprintf(buf.data(), buf.size(), "%14.2f", v);
    return std::string(buf.data());
  });
}
BENCHMARK(bareSnprintfNumber);

void bareFmtNumber(benchmark::State& state) {
  run(state, amounts(), [](double v) { return fmt::format(FMT_COMPILE("{:14.2f}"), v); });
}
BENCHMARK(bareFmtNumber);

void pictureDate(benchmark::State& state) {
  const Picture picture = *parsePicture("d6.");
  run(state, dates(), [&](Date d) { return format(static_cast<double>(d), picture); });
}
BENCHMARK(pictureDate);

void bareFmtDate(benchmark::State& state) {
  run(state, dates(), [](Date d) {
    const YearMonthDay ymd = splitDate(d);
    return fmt::format(FMT_COMPILE("{:02}.{:02}.{:04}"), ymd.day, ymd.month, ymd.year);
  });
}
BENCHMARK(bareFmtDate);

// The cost of parsing on every call, which the cached Picture avoids.
void pictureNumberUnparsed(benchmark::State& state) {
  run(state, amounts(), [](double v) { return format(v, std::string_view("n-14.2")); });
}
BENCHMARK(pictureNumberUnparsed);

}  // namespace
}  // namespace velt1
