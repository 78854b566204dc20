/*
 * Queues the stock queries of many items, sends them in batches on the thread's connection and
 * deals the answers out again. PostingStocks::read chooses the items; readStocks then runs
 * addReads and take over the same stretch of them. A shared index is all that ties an answer to
 * its item, so both methods must agree on the order and number of reads.
 */
#include "dispatch/WinConfPILVehic_stocks.h"

#include <algorithm>
#include <set>

#include "dispatch/keyed_reads.h"
#include "frame/item_article.h"
#include "platform/core/text.h"
#include "platform/db/database.h"

namespace velt1::dispatch {
namespace {

// Checked before an item is added, not after: with 199 reads queued, a lot item still adds its two
// and the batch holds 201.
constexpr std::size_t kReadsPerTrip = 200;

}  // namespace

ItemStocks::ItemStocks(const qb40::PAFDRecord& item, std::string_view warehouse, bool lotItem,
                       const qb40::BDGRecord& place, const qb40::ARTRecord& article)
    : byLot(lotItem),
      lotsOf(lotItem ? lotsRead(warehouse, item.ARTICULO.str()) : LotsRead{}),
      stocks(item, warehouse, place, article) {}

void ItemStocks::addReads(std::vector<db::Read>& reads) const {
  if (byLot) reads.push_back(lotsOf.read());
  reads.push_back(stocks.read());
}

void ItemStocks::take(std::span<const std::unique_ptr<db::Rows>> rows, std::size_t& next) {
  // Lots come first because addReads queues them first; a lot item moves `next` by two, another by
  // one.
  if (byLot) lotsFailed = takeLots(*rows[next++], lots, lastLot);
  stocks.take(*rows[next++]);
}

void ItemStocks::leaveLots() const {
  if (!lots.empty()) leaveLot(lastLot);
}

bool readStocks(std::span<ItemStocks* const> items) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) return false;
  for (std::size_t from = 0; from < items.size();) {
    std::vector<db::Read> reads;
    std::size_t to = from;
    while (to < items.size() && reads.size() < kReadsPerTrip) items[to++]->addReads(reads);
    const std::vector<std::unique_ptr<db::Rows>> rows = conn->read(reads);
    std::size_t next = 0;
    for (std::size_t i = from; i < to; ++i) items[i]->take(rows, next);
    from = to;
  }
  return true;
}

void PostingStocks::read(const qb40::PAFRecord& request, const std::vector<qb40::PAFDRecord>& items,
                         const ItemRows& rows) {
  ahead_.clear();
  // A local file has no round trips to save, and reads of one text sent
  // together there each prepare their own statement: each item reads its own.
  db::DbError error;
  const db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr || conn->dialect().kind() != db::EngineKind::Postgres) return;
  // One slot for each item, matched by index; an item passed over below keeps a null slot.
  ahead_.resize(items.size());
  std::set<std::string> seen;  // warehouse and article of the items before
  std::vector<ItemStocks*> reading;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const qb40::PAFDRecord& item = items[i];
    if (item.Q_P_APROB_P <= 0) continue;
    const std::string warehouse = frame::deliveringWarehouse(request, item);
    // The pair is noted before the checks below, so a later item with the same pair reads its own
    // stock even if this one is passed over. With items 0 and 2 both on one pair, only item 0 can
    // be read ahead.
    if (!seen.insert(memoKey(clip(warehouse), clip(item.ARTICULO.str()))).second) continue;
    // A blank warehouse reads the current one, which the run sets per item.
    if (clip(warehouse).empty()) continue;
    qb40::BDGRecord place;
    qb40::ARTRecord article;
    if (!rows(warehouse, item, place, article)) continue;
    const bool byLot = !clip(item.LOTENROINTERNO.str()).empty();
    ahead_[i] = std::make_unique<ItemStocks>(item, warehouse, byLot, place, article);
    reading.push_back(ahead_[i].get());
  }
  // Without a connection the slots hold no answers, so they are dropped and of() returns null for
  // every index.
  if (!readStocks(reading)) ahead_.clear();
}

}  // namespace velt1::dispatch
