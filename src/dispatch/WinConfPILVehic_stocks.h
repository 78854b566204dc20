// The stock reads of a vehicle posting's items. An item whose warehouse and
// article no earlier item of the run posts has its stock read ahead, with
// the others', a few round trips for the whole run: what the run writes
// before it reaches the item (other articles' lines and balances) cannot
// change it. Any other item reads its stock when it comes, as every item
// does on SQLite.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/qb40/tables.h"
#include "dispatch/vehicle_stock.h"
#include "platform/db/connection.h"

namespace velt1::dispatch {

// An item's stock read: its lots and their rows for a lot item, the rows of
// its combination for another.
struct ItemStocks {
  ItemStocks(const qb40::PAFDRecord& item, std::string_view warehouse, bool byLot, const qb40::BDGRecord& place,
             const qb40::ARTRecord& article);
  bool byLot;
  LotsRead lotsOf;
  LotStocks stocks;
  std::vector<std::string> lots;
  qb40::ARTLRecord lastLot;
  db::DbError lotsFailed;

  void addReads(std::vector<db::Read>& reads) const;
  // Takes this item's answers from `rows` at `next`, moving it past them.
  void take(std::span<const std::unique_ptr<db::Rows>> rows, std::size_t& next);
  // The ARTL buffer as reading the lots leaves it.
  void leaveLots() const;
};

// Sends the items' reads together; false when no connection could be had.
bool readStocks(std::span<ItemStocks* const> items);

// The warehouse and article rows of an item, into `place` and `article`;
// false when the article is not found (the item is refused, nothing read).
using ItemRows =
    std::function<bool(const std::string& warehouse, const qb40::PAFDRecord& item, qb40::BDGRecord& place,
                       qb40::ARTRecord& article)>;

class PostingStocks {
 public:
  // Reads ahead the stocks of the items with a quantity to deliver whose
  // warehouse and article come first in the run.
  void read(const qb40::PAFRecord& request, const std::vector<qb40::PAFDRecord>& items, const ItemRows& rows);
  // The reads of items[index] made ahead; null when it reads its own.
  ItemStocks* of(std::size_t index) const { return index < ahead_.size() ? ahead_[index].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<ItemStocks>> ahead_;
};

}  // namespace velt1::dispatch
