// The reads of one recomputation as one statement, for SQLite: the file is
// local, so what a statement costs is the engine's work of running it, and
// the three reads as arms of one statement bind the combination once and
// start and end the engine's work once.
#pragma once

#include <optional>
#include <vector>

#include "components/drom/balance_store.h"

namespace velt1::drom::detail {

// The statement of the reads `wanted` beside the lines summed per period:
// each row is tagged 0 (lines of a period), 1 (a stored period), 2 (the
// earlier row), 3 or 4 (a balance row read from the latest period down,
// from the period on or the first before it, when both are wanted from the
// period on), then the period and up to four figures.
Statement combinationReadsStatement(const Combination& comb, const Period& from, bool onlyFrom,
                                    const CombinationReads& wanted);

// The rows of that statement, each in its place, in the order the separate
// reads give them; false when the read failed (the separate reads then tell
// which of them fails, and report it as they do).
bool takeCombinationReads(db::Rows& rows, const CombinationReads& wanted,
                          std::optional<Balance>& previous, std::vector<PeriodMoves>& moves,
                          std::vector<Period>& periods);

}  // namespace velt1::drom::detail
