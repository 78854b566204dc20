// The queue beside bare standard-library work on the same rows: sorted adds of
// 100,000 rows on two text fields, key lookups in the sorted queue, and a walk
// by position. The bare sorted add keeps a vector of row pointers, since a
// vector of whole rows spends about a minute moving rows at this size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/queue.h"
#include "platform/core/text.h"

namespace velt1 {
namespace {

// Each queue benchmark is paired with a bare one that does the same job with standard vectors and
// algorithms, so their times can be read against each other. All of them draw on one shared, fixed
// set of rows, and both sides order it by article and then branch. Setup such as filling, sorting
// and shuffling comes before the timed loop, except in the sorted adds, where building the order
// is the work measured.
constexpr std::size_t kRows = 100000;

// A balance combination as the rebuild keeps it: item, branch and a figure.
struct BenchRow {
  Text<16> article;
  Text<20> branch;
  double quantity = 0;
};

// Compares as text, not by number: "ART10" sorts before "ART9", since '1' is less than '9'. The
// branch decides only between equal articles. Must stay in step with byArticleBranch, or the two
// sides would sort differently.
bool bareLess(const BenchRow& a, const BenchRow& b) {
  const int c = a.article.str().compare(b.article.str());
  return c != 0 ? c < 0 : a.branch.str() < b.branch.str();
}

// Built on the first call and then shared. The fixed seed gives the same rows on each run. Keys
// can repeat, as 100,000 rows are drawn from 20,000 * 40 = 800,000 combinations. Callers fetch the
// rows before their timed loop, so generating them is not measured.
const std::vector<BenchRow>& benchRows() {
  static const std::vector<BenchRow> rows = [] {
    std::mt19937 random(42);
    std::vector<BenchRow> out(kRows);
    for (BenchRow& row : out) {
      row.article = "ART" + std::to_string(random() % 20000);
      row.branch = "SUC" + std::to_string(random() % 40);
      row.quantity = static_cast<double>(random() % 1000);
    }
    return out;
  }();
  return rows;
}

const Queue<BenchRow>::Order& byArticleBranch() {
  static const Queue<BenchRow>::Order order{&BenchRow::article, &BenchRow::branch};
  return order;
}

void queueSortedAdd(benchmark::State& state) {
  const std::vector<BenchRow>& rows = benchRows();
  Queue<BenchRow> q;
  for (auto _ : state) {
    // Emptied on each pass, within the timed part, so that a pass starts from no rows.
    q.free();
    for (const BenchRow& row : rows) q.add(row, byArticleBranch());
    benchmark::DoNotOptimize(q.records());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(queueSortedAdd)->Unit(benchmark::kMillisecond);

void bareSortedAdd(benchmark::State& state) {
  const std::vector<BenchRow>& rows = benchRows();
  std::vector<const BenchRow*> sorted;
  for (auto _ : state) {
    // Drops the pointers but keeps the capacity, so later passes do not grow the vector again.
    sorted.clear();
    for (const BenchRow& row : rows) {
      // The upper bound puts a row after those with an equal key, which keeps duplicates in order
      // of arrival.
      const auto at = std::upper_bound(sorted.begin(), sorted.end(), &row,
                                       [](const BenchRow* a, const BenchRow* b) { return bareLess(*a, *b); });
      // The pointers stay valid because the static vector of rows is never changed after it is
      // built.
      sorted.insert(at, &row);
    }
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(bareSortedAdd)->Unit(benchmark::kMillisecond);

// Lookups of existing keys in random order.
std::vector<std::size_t> lookupOrder() {
  std::vector<std::size_t> order(kRows);
  for (std::size_t i = 0; i < kRows; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  return order;
}

void queueKeyGet(benchmark::State& state) {
  const std::vector<BenchRow>& rows = benchRows();
  Queue<BenchRow> q;
  for (const BenchRow& row : rows) q.add(row);
  q.sort(byArticleBranch());
  const std::vector<std::size_t> order = lookupOrder();
  std::size_t next = 0;
  for (auto _ : state) {
    // Wraps round after kRows lookups: number 100,000 uses order[0] again.
    const BenchRow& wanted = rows[order[next++ % kRows]];
    // The key goes in through the queue's buffer, so both fields are set before each get.
    q.buffer().article = wanted.article;
    q.buffer().branch = wanted.branch;
    benchmark::DoNotOptimize(q.get(byArticleBranch()));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(queueKeyGet);

void bareKeyGet(benchmark::State& state) {
  std::vector<BenchRow> sorted = benchRows();
  // Sorted once, untimed, as lower_bound needs the same ordering as bareLess.
  std::stable_sort(sorted.begin(), sorted.end(), bareLess);
  const std::vector<BenchRow>& rows = benchRows();
  const std::vector<std::size_t> order = lookupOrder();
  std::size_t next = 0;
  BenchRow buffer;
  for (auto _ : state) {
    const BenchRow& wanted = rows[order[next++ % kRows]];
    buffer.article = wanted.article;
    buffer.branch = wanted.branch;
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), buffer, bareLess);
    // Safe to dereference without a check against end(), since each wanted key comes from the rows
    // that were sorted. With duplicates this is the first of them, whose quantity may differ from
    // that of the wanted row.
    buffer = *at;
    benchmark::DoNotOptimize(buffer.quantity);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(bareKeyGet);

// get(1) .. get(records()): each copies the row into the buffer.
void queueWalkByPosition(benchmark::State& state) {
  Queue<BenchRow> q;
  for (const BenchRow& row : benchRows()) q.add(row);
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 1; i <= q.records(); ++i) {
      q.get(i);
      sum += q.buffer().quantity;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(queueWalkByPosition)->Unit(benchmark::kMillisecond);

void bareWalkByPosition(benchmark::State& state) {
  const std::vector<BenchRow>& rows = benchRows();
  BenchRow buffer;
  for (auto _ : state) {
    double sum = 0;
    for (const BenchRow& row : rows) {
      // The whole row is copied, though only the quantity is summed, to match the copy that get(i)
      // makes.
      buffer = row;
      sum += buffer.quantity;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(bareWalkByPosition)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velt1
