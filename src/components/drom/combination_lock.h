// The lock a recomputation holds on the balance combinations it rewrites,
// to the end of the transaction it runs in: two postings on one combination
// recompute one after the other (each sees the other's committed lines),
// postings on different combinations run side by side.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "components/drom/balance_store.h"
#include "platform/db/connection.h"

namespace velt1::drom::detail {

// The lock of a recomputation's combinations, taken with its first reads
// (readCombination), so that it costs no round trip of its own.
struct CombinationLock {
  std::vector<std::string> keys;
  bool taken = false;
};
CombinationLock combinationLock(std::initializer_list<const Combination*> combinations);

// The combinations' lock table (SAI) and the reads, in one go; `locked`
// answers the lock: busy when another transaction held one
// of them past the transaction's timeout.
std::vector<std::unique_ptr<db::Rows>> lockAndRead(db::Connection& conn, CombinationLock& lock,
                                                   std::span<const db::Read> reads, db::DbError& locked);

}  // namespace velt1::drom::detail
