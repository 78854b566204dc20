// The parts of a recomputation that a batch of them shares with the single
// one (balances.cpp): which combination, period and extras a line stands
// for, the earlier row a preloaded queue holds, and the chain of balances
// from the earlier row through the periods.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "components/drom/balance_store.h"
#include "interfaces/drom.h"

namespace velt1::drom::detail {

// The line's combination; the company the line lacks is the user's.
Combination lineCombination(const qb40::MVMRecord& line, const std::string& warehouse);
// Columns a new balance row takes from the line.
RowExtras extrasOf(const qb40::MVMRecord& line);
// The current period, from GLO:ANO and GLO:MES.
Period currentPeriod();

// The latest preloaded row of the combination before the period; nullopt
// when the queue holds none.
std::optional<Balance> preloadedPrevious(const SaiQueue& rows, const Combination& comb, const Period& before);

// The balances of `from` and of every period of `periods` and `moves`
// (each in period order), each from the one before it, the first from
// `previous`.
std::vector<Balance> chainBalances(const std::optional<Balance>& previous, const Period& from,
                                   std::vector<Period> periods, const std::vector<PeriodMoves>& moves);

}  // namespace velt1::drom::detail
