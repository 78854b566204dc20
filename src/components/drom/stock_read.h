// VEREXIST in two halves, for a caller that sends the stock read together
// with reads of its own in one round trip: the read, and its rows taken as
// VEREXIST takes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/drom/balance_store.h"
#include "interfaces/drom.h"
#include "platform/db/connection.h"

namespace velt1::drom::detail {

struct StockRead {
  std::string company, warehouse, item;
  Period period;
  HeldFields held;
  Statement statement;
};

// The read VEREXIST sends for these arguments.
StockRead stockRead(std::string_view warehouse, std::string_view item, std::string_view year, std::string_view month,
                    const StockQueryGroup& group);

// The same without its statement, for weighing rows already taken.
StockRead stockFilter(std::string_view warehouse, std::string_view item, std::string_view year,
                      std::string_view month, const StockQueryGroup& group);

// VEREXIST's answer from the read's rows, the SAI buffer left as VEREXIST
// leaves it; 0 with the buffer cleared, reported, when the read failed.
double takeStock(const StockRead& read, db::Rows& rows);
// The same from the rows already taken (takeBalanceRows) that the read's
// held fields match.
double takeStock(const StockRead& read, const std::vector<qb40::SAIRecord>& rows);

// Held by a caller that rolls its open transaction level back whenever a
// recomputation run in it fails (a posting that stops at its first
// failure): while it is held, SALDOARTAB and SALDOART run inside that level
// with no nested level of their own, each write answered before they
// return. Outside a transaction they run as always.
class RecomputeInCallersLevel {
 public:
  RecomputeInCallersLevel();
  ~RecomputeInCallersLevel();
  RecomputeInCallersLevel(const RecomputeInCallersLevel&) = delete;
  RecomputeInCallersLevel& operator=(const RecomputeInCallersLevel&) = delete;
};

// The combination a line's recomputation worked on and the balance it
// wrote for the line's period.
struct LineBalance {
  Combination combination;
  Balance balance;
};

// As SALDOART, handing back what it wrote for the line's period; empty when
// it wrote nothing or failed.
Level recomputeLine(std::optional<LineBalance>& written);
// The same inside the caller's transaction on SQLite, for a caller that
// found SAI without triggers (batchable): a recomputation that writes one
// row opens no nested level, its one statement being undone whole by the
// engine when it fails; more rows are written in a level of their own.
// Elsewhere, and outside a transaction, it is recomputeLine.
Level recomputeLineInPlace(std::optional<LineBalance>& written);

}  // namespace velt1::drom::detail
