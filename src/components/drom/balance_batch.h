// Many recomputations run together, for a rebuild that holds SAI whole:
// their reads travel in one round trip and their rows in multi-row upserts,
// where one recomputation after another costs round trips and statements
// per combination. Each computes what SALDOARTAB with preloaded queues (one
// period) or SALDOART (from the period on) computes for the same line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "components/drom/balance_store.h"
#include "interfaces/drom.h"
#include "platform/db/connection.h"

namespace velt1::drom {

// One recomputation: the combination, the period it starts from and the
// columns a new row takes from the line.
struct BatchedRecomputation {
  detail::Combination comb;
  detail::Period from;
  detail::RowExtras extras;
  // The caller knows that the combination has no line in the range: its
  // lines are not read.
  bool noLines = false;
  // The caller knows the combination's lines summed per period, as its own
  // read would answer them: they are not read.
  std::optional<std::vector<detail::PeriodMoves>> moves = std::nullopt;
  // The caller knows that the combination has no stored row from the
  // period on (with a preload: in the period): they are not read, and its
  // rows go as plain inserts.
  bool noStored = false;
  // The caller knows the combination's earlier row: it is not read.
  std::optional<detail::Balance> previous = std::nullopt;
};

// What SALDOARTAB(…, warehouse, year, month) with preloaded queues
// recomputes for `line`.
BatchedRecomputation periodRecomputation(const qb40::MVMRecord& line, std::string_view warehouse,
                                         std::string_view year, std::string_view month);
// What SALDOART recomputes for `line`.
BatchedRecomputation lineRecomputation(const qb40::MVMRecord& line);

// Whether recomputations may run together: SAI has no trigger and no rule,
// so no write of one can change what a later one reads. false when that
// cannot be told.
bool batchable(db::Connection& conn);

class RecomputationBatch {
 public:
  // `preload`: the queue of the one-period rebuild, which writes each
  // combination's given period alone; null for recomputations from the
  // period on.
  RecomputationBatch(db::Connection& conn, const SaiQueue* preload) : conn_(conn), preload_(preload) {}

  // Queues one; false, queuing nothing, when its combination is already
  // queued (run the batch first: one statement writes a row once).
  bool add(BatchedRecomputation work);
  bool empty() const { return work_.empty(); }

  // Runs the queued recomputations in one nested level and empties the
  // queue. On a failure the level is rolled back, nothing is reported and
  // false is answered: the caller runs them again one at a time, so that
  // the failure shows as it does for that one alone.
  bool run();

 private:
  struct Row;
  bool compute(std::vector<Row>& rows);
  bool write(const std::vector<Row>& rows);

  db::Connection& conn_;
  const SaiQueue* preload_;
  std::vector<BatchedRecomputation> work_;
  std::unordered_set<std::string> queued_;
};

}  // namespace velt1::drom
