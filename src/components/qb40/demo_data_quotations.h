// The demonstration quotation (see insertDemoData): one quotation of company
// 01's main warehouse for client CLI001 with three items and its totals,
// numbered 1 of the series "CTZ", which then stands at 1.
#pragma once

#include "platform/core/date_time.h"
#include "platform/db/connection.h"

namespace velt1::qb40 {

db::DbError insertQuotationDemoData(db::Connection& connection, Date day, int& inserted);

}  // namespace velt1::qb40
