// The lines of every combination of a rebuild's scope from its period on,
// summed per combination and period in one streamed read, in place of one
// read per combination. The read walks the same index in the same direction
// as each combination's own (MVMLLAVECMB, forwards), so each sum adds the
// same values in the same order and comes out the same to the last bit; it
// is only used where the engine's plans show that walk.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "components/drom/balance_store.h"
#include "components/drom/rebuild_emptiness.h"
#include "platform/db/connection.h"

namespace velt1::drom {

class RangeMoves {
 public:
  // Reads the sums of the scope from its period on; empty (every
  // combination then reads its own) when the plans cannot be told to walk
  // the index or the read fails.
  static std::optional<RangeMoves> read(db::Connection& conn, const RebuildEmptiness& scope);
  // The same sums added elsewhere (loaded_sums.h), by combinationText and
  // in the read's order, checked as the read is: `first`, the first
  // combination in the read's order, must walk the index in its own read
  // (of the period alone with `onlyFrom`).
  static std::optional<RangeMoves> of(db::Connection& conn, const RebuildEmptiness& scope,
                                      std::unordered_map<std::string, std::vector<detail::PeriodMoves>> moves,
                                      const std::optional<detail::Combination>& first, bool onlyFrom = false);

  // Sums added elsewhere that are exact whatever order they are added in
  // (exact_sums.h), so that no plan needs checking; the combinations of
  // `unknown` answer nothing.
  static RangeMoves exact(const RebuildEmptiness& scope,
                          std::unordered_map<std::string, std::vector<detail::PeriodMoves>> moves,
                          std::unordered_set<std::string> unknown);

  // The lines of the combination from `from` on, summed per period, as
  // periodMoves answers them; nullopt where this read cannot tell (the
  // combination outside the scope or left unknown, or a period not of four
  // digits and two, which only the engine may compare).
  std::optional<std::vector<detail::PeriodMoves>> from(const detail::Combination& comb,
                                                       const detail::Period& from) const;

 private:
  RebuildEmptiness scope_;
  std::unordered_map<std::string, std::vector<detail::PeriodMoves>> moves_;
  std::unordered_set<std::string> unknown_;
};

// The statement of RangeMoves::read, with its values (for checking plans).
detail::Statement rangeMovesStatement(const RebuildEmptiness& scope);

}  // namespace velt1::drom
