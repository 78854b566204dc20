/*
 * Gathers the key text of each combination and sends those keys' lock along with the first batch
 * of reads; once it is held, further batches go out as plain reads.
 */
#include "components/drom/combination_lock.h"

namespace velt1::drom::detail {
CombinationLock combinationLock(std::initializer_list<const Combination*> combinations) {
  CombinationLock lock;
  for (const Combination* c : combinations) lock.keys.push_back(combinationText(*c));
  return lock;
}

std::vector<std::unique_ptr<db::Rows>> lockAndRead(db::Connection& conn, CombinationLock& lock,
                                                   std::span<const db::Read> reads, db::DbError& locked) {
  if (lock.taken) {
    locked = {};
    return conn.read(reads);
  }
  auto rows = conn.lockAndRead("SAI", lock.keys, reads, locked);
  // A refused lock leaves taken false, so another call asks again.
  lock.taken = locked.ok();
  return rows;
}

}  // namespace velt1::drom::detail
