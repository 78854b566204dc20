// The balances of a vehicle posting's lines, each line's combination from
// its period on. On PostgreSQL, with SAI free of triggers and rules, the
// lines are queued and recomputed together when the run flushes them
// (reads in one round trip, rows in one upsert); a batch that fails runs
// again one line at a time, so a failure, its report and the MVM buffer
// end as recomputing each line after its insert leaves them. Elsewhere
// each line is recomputed as it is added (on SQLite, with SAI free of
// triggers, in the run's transaction without a nested level).
#pragma once

#include <optional>

#include "components/drom/recompute_together.h"
#include "components/drom/stock_read.h"
#include "platform/db/connection.h"

namespace velt1::dispatch {

class LineBalances {
 public:
  // The line just inserted, in the MVM buffer: recomputed or queued; false
  // when a recomputation failed (reported through the error manager). The
  // first line decides for the run whether lines go together.
  bool add();
  // Recomputes what is queued; false when one failed.
  bool flush();
  bool pending() const { return together_ && !together_->empty(); }
  // Whether lines are queued, to be recomputed together (decided as by add).
  bool queues() {
    if (!decided_) decide();
    return together_.has_value();
  }
  // What the last line recomputed alone wrote for its period.
  const std::optional<drom::detail::LineBalance>& written() const { return written_; }

 private:
  bool alone();
  void decide();

  bool decided_ = false;
  bool inPlace_ = false;  // SQLite with SAI free of triggers
  std::optional<drom::RecomputeTogether<bool>> together_;
  std::optional<drom::detail::LineBalance> written_;
};

}  // namespace velt1::dispatch
