// Recomputations run together (balance_batch.h), each queued with the work
// that runs it alone: a batch that fails is rolled back and its queue runs
// again one at a time, so that a failure, its message and what it leaves
// are those of the pass one at a time. `Outcome` is what the caller's work
// answers for one recomputation; `done` lets the work go on.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "components/drom/balance_batch.h"
#include "platform/db/connection.h"

namespace velt1::drom {

template <class Outcome>
class RecomputeTogether {
 public:
  RecomputeTogether(db::Connection& conn, const SaiQueue* preload, Outcome done)
      : batch_(conn, preload), done_(done) {}

  // Queues one. A combination already queued runs the queue first (one
  // statement writes a row once), and a failure of that run is answered.
  Outcome add(BatchedRecomputation work, std::function<Outcome()> alone) {
    if (!batch_.add(work)) {
      if (Outcome o = flush(); o != done_) return o;
      batch_.add(std::move(work));
    }
    alone_.push_back(std::move(alone));
    return done_;
  }

  // Runs the queue together, or after a failed batch one at a time up to
  // the first that does not answer `done`, which is answered.
  Outcome flush() {
    if (alone_.empty()) return done_;
    std::vector<std::function<Outcome()>> queued = std::move(alone_);
    alone_.clear();
    if (batch_.run()) return done_;
    for (const std::function<Outcome()>& one : queued) {
      if (Outcome o = one(); o != done_) return o;
    }
    return done_;
  }

  bool empty() const { return alone_.empty(); }

 private:
  RecomputationBatch batch_;
  std::vector<std::function<Outcome()>> alone_;
  Outcome done_;
};

}  // namespace velt1::drom
