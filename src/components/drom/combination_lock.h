// The lock a recomputation holds on the balance combinations it rewrites,
// to the end of the transaction it runs in: two postings on one combination
// recompute one after the other (each sees the other's committed lines),
// postings on different combinations run side by side.
#pragma once

#include <initializer_list>

#include "components/drom/balance_store.h"
#include "platform/db/connection.h"

namespace velt1::drom::detail {

// Busy when another transaction held one of them past the transaction's
// timeout.
db::DbError lockCombinations(db::Connection& conn, std::initializer_list<const Combination*> combinations);

}  // namespace velt1::drom::detail
