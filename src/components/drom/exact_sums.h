// A rebuild's line sums added while its lines load, on PostgreSQL, where
// the load cannot mirror the order in which the engine adds them: kept
// only where that order cannot matter. A sum is exact in every order when
// its terms are multiples of one power of two and their magnitudes add up
// to less than the 53 bits of a double from it: every partial sum is then
// held exactly, so any order gives the exact sum, and the engine's adding
// gives it to the last bit. A combination with a sum that is not shown
// exact, or a line whose period or figures cannot be mirrored, is left
// for its own read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/drom/loaded_combinations.h"
#include "components/drom/range_moves.h"
#include "components/drom/rebuild_emptiness.h"
#include "platform/db/connection.h"

namespace velt1::drom {

// One SUM(…) of float8 terms as PostgreSQL adds them (the first term taken
// as it is, each later one added), and whether every order of adding gives
// the same: terms all finite multiples of 2^low with magnitudes adding up
// to less than 2^(52 + low), a margin that covers the rounding of that
// magnitude's own adding.
class ExactSum {
 public:
  void add(double term);
  bool exact() const;
  double value() const { return value_; }

 private:
  double value_ = 0;
  double magnitude_ = 0;
  int low_ = 1 << 20;
  bool any_ = false;
  bool finite_ = true;
};

class ExactSums {
 public:
  // The twelve columns of the combination, then ANO and MES.
  static constexpr std::size_t kKeyCells = 14;
  // The three terms of detail::kLineSums.
  static constexpr std::size_t kAddedCells = 3;

  // Whether lines loaded by the text test "ANO <concat> MES >=
  // '<loadedPeriod>'" (with `onlyPeriod`, "= '<loadedPeriod>'") hold every
  // line that each combination's own read from the period on (of the
  // period alone) sums: PostgreSQL writing its figures in full
  // (extra_float_digits of 1 or more), the operator that joins texts, the
  // scope's period of four digits and two written alike (its lines then
  // pass the test), and after the period no line of the scope that the
  // test leaves out. Asked before the load; nullopt when it cannot tell.
  static std::optional<ExactSums> start(db::Connection& conn, const RebuildEmptiness& scope,
                                        std::string_view concat, std::string_view loadedPeriod,
                                        bool onlyPeriod = false);

  // What the load appends to its columns: ", <term>, …".
  const std::string& columns() const { return columns_; }

  // One loaded line: its key cells and the appended cells. true when its
  // combination, as its twelve texts stand, came in an earlier line (and
  // the sums are still kept).
  bool add(std::span<const db::Cell, kKeyCells> key, std::span<const db::Cell, kAddedCells> added);

  // The sums by combination and period, the combinations left for their
  // own reads answering nothing; with `whole`, nullopt unless every
  // combination is answered.
  std::optional<RangeMoves> finish(bool whole);

 private:
  struct PeriodSums {
    std::uint32_t period;  // in periods_
    std::array<ExactSum, 3> sums;
  };
  struct Lines {
    std::string text;  // the combinationText
    std::vector<PeriodSums> periods;
    bool unknown = false;
  };

  // The period's place in periods_, its tests kept when it is new.
  std::uint32_t periodIndex(std::string_view ano, std::string_view mes);

  RebuildEmptiness scope_;
  bool onlyPeriod_ = false;
  std::string columns_;
  bool kept_ = true;
  LoadedCombinations combinations_;
  std::vector<Lines> lines_;  // by the combination's number
  LoadedPeriods periods_;
  std::vector<char> told_;     // of four digits and two
  std::vector<char> inRange_;  // told, and summed by the reads
};

}  // namespace velt1::drom
