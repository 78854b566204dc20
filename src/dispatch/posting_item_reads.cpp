/*
 * Reads the articles and stock of a request's items together before they are posted, and hands the
 * results back by item index. Reading ahead is optional: an empty result leaves the items to read
 * for themselves. The request must be in the PAF buffer, since its warehouse is used for the stock
 * and stands in for an item's blank one.
 */
#include "dispatch/posting_item_reads.h"

#include <chrono>
#include <string>
#include <vector>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/posting_run.h"
#include "frame/library_globals.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/dialect.h"

namespace velt1::dispatch {

std::string deliveringWarehouse(const qb40::PAFDRecord& item) {
  const std::string own = clip(item.BODEGAENTREGA.str());
  return own.empty() ? clip(qb40::buffers().PAF.BODEGA.str()) : own;
}

double quantityOf(const PostingRun& run, const qb40::PAFDRecord& item) {
  return run.dispatch() ? item.Q_P_APROB_P : item.Q_P_APROB_D;
}

void fillStockQuery(PostingRun& run, drom::StockQueryGroup& group, const qb40::PAFDRecord& item) {
  group.clear();
  // With the switch at 1 the group stays empty and the stock mode is untouched; otherwise the mode
  // is set to 0 in the run itself, which outlasts this call.
  if (run.settings.classifierSwitch == 1) return;
  drom::fillForRow(group, item, true);
  run.settings.stockMode = 0;
}

RequestReads readItemsAhead(PostingRun& run, const std::vector<qb40::PAFDRecord>& items, std::size_t from) {
  RequestReads ahead;
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr || conn->dialect().kind() != db::EngineKind::Postgres || run.failed) return ahead;
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& articles = qb40::managers().ART;
  const db::KeyDef& key = *articles.table().key("ARTLLAVE");
  // The ART buffer is borrowed to hold each item's key while its statement is built, and is put
  // back afterwards.
  const qb40::ARTRecord kept = b.ART;
  std::vector<std::size_t> places;
  std::vector<db::TableManager::KeyedStatement> articleReads;
  std::vector<drom::detail::StockRead> stockReads;
  for (std::size_t i = from; i < items.size(); ++i) {
    const qb40::PAFDRecord& item = items[i];
    // Skipped items leave gaps, so `places` remembers which index each pair of reads belongs to.
    if (quantityOf(run, item) <= 0) continue;
    b.ART = qb40::ARTRecord{};
    b.ART.COMPANIA = GLO::CIAUSR.get().str();
    b.ART.BODEGA = deliveringWarehouse(item);
    b.ART.ARTICULO = item.ARTICULO.str();
    articleReads.push_back(articles.keyedStatement(key, conn->dialect()));
    drom::StockQueryGroup group;
    fillStockQuery(run, group, item);
    stockReads.push_back(
        drom::detail::stockRead(b.PAF.BODEGA.str(), item.ARTICULO.str(), run.dto.ANO.str(), run.dto.MES.str(), group));
    places.push_back(i);
  }
  b.ART = kept;
  // A single item has nothing to be combined with.
  if (places.size() < 2) return ahead;
  std::vector<db::Read> reads;
  for (std::size_t n = 0; n < places.size(); ++n) {
    // The article goes first and the stock second, so pair n comes back at 2n and 2n + 1: pair 1
    // is rows 2 and 3.
    reads.push_back({articleReads[n].sql, articleReads[n].params});
    reads.push_back({stockReads[n].statement.text, stockReads[n].statement.params});
  }
  // A failed read spoils only the level, which is undone: the items then
  // read for themselves, and fail as they would have.
  if (!conn->begin({}, std::chrono::seconds(1)).ok()) return ahead;
  auto rows = conn->read(reads);
  bool failed = false;
  for (const auto& one : rows) failed = failed || !one->error().ok();
  if (failed || !conn->commit().ok()) {
    conn->rollback();
    return ahead;
  }
  for (std::size_t n = 0; n < places.size(); ++n) {
    ahead.emplace(places[n], ItemReads{std::move(stockReads[n]), std::move(rows[2 * n]), std::move(rows[2 * n + 1])});
  }
  return ahead;
}

}  // namespace velt1::dispatch
