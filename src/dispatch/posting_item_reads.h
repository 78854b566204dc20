// The article and stock reads of a request's items sent together on
// PostgreSQL, one round trip for the whole request instead of one per item.
// The pass writes neither the articles nor the balances, so each item finds
// what its own reads would have found; an item takes them only while nothing
// has failed in the run, and otherwise reads for itself as before.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include <vector>

#include "components/drom/stock_read.h"
#include "components/qb40/tables.h"
#include "platform/db/connection.h"

namespace velt1::dispatch {

struct PostingRun;

struct ItemReads {
  drom::detail::StockRead stock;
  std::unique_ptr<db::Rows> article;
  std::unique_ptr<db::Rows> stockRows;
};

// The warehouse that delivers the item: its own, else the request's.
std::string deliveringWarehouse(const qb40::PAFDRecord& item);
// The quantity the run posts of the item, in the request's unit.
double quantityOf(const PostingRun& run, const qb40::PAFDRecord& item);
// The stock query group of the item's stock test.
void fillStockQuery(PostingRun& run, drom::StockQueryGroup& group, const qb40::PAFDRecord& item);

// By the item's place in the request's item list.
using RequestReads = std::unordered_map<std::size_t, ItemReads>;

// The reads of items[from…] that the pass will process, under a level of
// their own: when one fails the level is undone and nothing is answered.
RequestReads readItemsAhead(PostingRun& run, const std::vector<qb40::PAFDRecord>& items, std::size_t from);

}  // namespace velt1::dispatch
