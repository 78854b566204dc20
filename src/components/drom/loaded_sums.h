// A rebuild's line sums added while its lines load, in place of the
// streamed read of RangeMoves (full rebuild) or of each combination's read
// of the period (one period): SQLite only, and only while the engine's
// sum() adds plainly. Each loaded line brings the terms the streamed read
// sums (the same expressions, evaluated by the engine) and its rowid; at
// the end each combination's lines are put in the order that walking
// MVMLLAVECMB gives (period, then rowid) and added as the engine adds, so
// each sum comes out the same to the last bit.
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

class LoadedSums {
 public:
  // The twelve columns of the combination, then ANO and MES.
  static constexpr std::size_t kKeyCells = 14;
  // The rowid, then the three terms.
  static constexpr std::size_t kAddedCells = 4;

  // Whether lines loaded by the text test "ANO <concat> MES >=
  // '<loadedPeriod>'" (with `onlyPeriod`, "= '<loadedPeriod>'") can stand
  // for the streamed read (with `onlyPeriod`, for each combination's read
  // of the period alone): SQLite whose sum() adds plainly, the operator that
  // joins texts, the scope's period of four digits and two written alike,
  // and from the period on no line of the scope whose year extends the
  // period's (which the row comparison takes and the text test leaves).
  // Asked before the load; nullopt when it cannot tell.
  static std::optional<LoadedSums> start(db::Connection& conn, const RebuildEmptiness& scope,
                                         std::string_view concat, std::string_view loadedPeriod,
                                         bool onlyPeriod = false);

  // What the load appends to its columns: ", MVM.rowid, <term>, …".
  const std::string& columns() const { return columns_; }

  // One loaded line: its key cells and the appended cells. true when its
  // combination, as its twelve texts stand, came in an earlier line (and
  // the sums are still kept).
  bool add(std::span<const db::Cell, kKeyCells> key, std::span<const db::Cell, kAddedCells> added);

  // The sums by combination and period, checked as the streamed read is;
  // nullopt where a value could not be mirrored or the check fails.
  std::optional<RangeMoves> finish(db::Connection& conn);

 private:
  // A line of the range as kept until the end (a million of them may
  // come): each term an integer or the bits of a real, by its kind.
  struct Line {
    std::int64_t rowid = 0;
    std::array<std::int64_t, 3> terms{};
    std::uint32_t period = 0;
    std::array<db::Cell::Kind, 3> kinds{};
  };
  struct Lines {
    std::string text;  // the combinationText
    std::vector<Line> lines;
  };

  std::uint32_t periodIndex(std::string_view ano, std::string_view mes);

  RebuildEmptiness scope_;
  bool onlyPeriod_ = false;
  std::string columns_;
  bool mirrored_ = true;
  LoadedCombinations combinations_;
  std::vector<Lines> lines_;  // by the combination's number
  LoadedPeriods periods_;
  std::vector<bool> inRange_;
};

// The terms of detail::kLineSums, the expressions inside its SUM( … ).
std::vector<std::string> lineSumTerms();

}  // namespace velt1::drom
