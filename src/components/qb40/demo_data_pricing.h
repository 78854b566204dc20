// The demonstration data of price lists, quotations and requests (see
// insertDemoData), added row by row when missing.
#pragma once

#include "platform/db/connection.h"

namespace velt1::qb40 {

// Currencies, two price lists with lines for the items of company 01's
// main warehouse, payment forms, employees, the request parameters of each
// warehouse, the series "CTZ" and "PAF", and the vehicle group "VEHIC" with
// two vehicles. `inserted` grows by the rows added.
db::DbError insertPricingDemoData(db::Connection& connection, int& inserted);

}  // namespace velt1::qb40
