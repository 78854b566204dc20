// What a full rebuild can tell comes back empty before it asks: once the
// rebuild has deleted the balances from its period on, a combination's
// stored periods from a later start are none when no balance of the scope
// is left at or after the period; a carried combination has no lines from
// the period on when every line of the scope there was among those loaded.
// Both are asked once per run with the row comparison of the period that
// every per-combination read makes, so a malformed year answers as the
// reads would.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/drom/balance_store.h"
#include "platform/db/connection.h"

namespace velt1::drom {

struct RebuildEmptiness {
  // The scope (the item only in a one-item rebuild) and the period as the
  // recomputations compare it.
  std::string company, warehouse, item;
  bool oneItem = false;
  detail::Period period;
  bool noBalances = false;  // none of the scope at or after the period
  bool linesLoaded = false;  // every line of the scope there was loaded

  // Whether the combination lies in the scope and `from` is at or after the
  // period: both compared as the statements compare them, and only for a
  // period of four digits and two, which orders alike in every collation.
  bool covers(const detail::Combination& comb, const detail::Period& from) const;
};

// A period of four digits and two, which orders alike in every collation.
bool wellFormed(const detail::Period& p);

// " WHERE COMPANIA = $1 AND BODEGA = $2 [AND ARTICULO = $3] AND (ANO, MES)
// >= ($n, $n + 1)" (or another comparison with the period), with its values.
std::string scopeFrom(const RebuildEmptiness& scope, std::vector<db::Value>& values,
                      std::string_view comparison = ">=");

// Asks whether balances are left at or after the period (with "=", in
// it); false when it cannot be told.
bool noBalancesFrom(db::Connection& conn, const RebuildEmptiness& scope, std::string_view comparison = ">=");
// Asks whether a line of the scope at or after the period (with "=", in
// it) fails `loadedTest`, the period test that loaded the lines
// (" MVM.ANO … >= …"); answers true when none does, false when one does or
// it cannot be told.
bool everyLineLoaded(db::Connection& conn, const RebuildEmptiness& scope, std::string_view loadedTest,
                     std::string_view comparison = ">=");

// The latest balance of each combination of the scope from `first` up to
// (not including) the period, by combinationText. Once noBalances holds, a
// combination found here, recomputed from the period or later, has this
// for its earlier row: its rows before `first` are older still. Empty when
// it cannot be read.
std::unordered_map<std::string, detail::Balance> latestBalancesFrom(db::Connection& conn,
                                                                     const RebuildEmptiness& scope,
                                                                     const detail::Period& first);

}  // namespace velt1::drom
