// The item pass: every item of the request with a quantity to deliver (or to
// return) becomes a movement line, and the item its delivered quantity.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "components/drom/stock_read.h"
#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/posting_item_reads.h"
#include "dispatch/posting_run.h"
#include "frame/activity_log.h"
#include "frame/library_globals.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/ui/message.h"

namespace velt1::dispatch {
namespace {

// Posts the request's items one at a time, with the shared qb40 buffers carrying most of the data
// between steps. itemPass resets the run, loads the items and hands each one with a quantity to
// processItem. That reads warehouse, article, stock, third party and unit factor in this order,
// tests the quantity, writes the line, queues the voucher rows and updates the item. Later steps
// use what earlier ones left in the buffers, so the order must stay. A failure marks the run but
// does not stop the loop, and refusals are queued as messages.
constexpr std::string_view kAttention = "Atención";

// Queues the message instead of showing it, so no dialog waits for an answer while the transaction
// is open. The closure owns its text.
void tell(PostingRun& run, std::string text) {
  run.messages.push_back(
      [text = std::move(text)] { ui::message(text, kAttention, ui::Icon::Question, ui::kButtonOk); });
}

// The request's items in item order; false (marked, with the stop for
// after the transaction) when the statement failed.
bool readItems(PostingRun& run, std::vector<qb40::PAFDRecord>& items) {
  db::TableManager& table = qb40::managers().PAFD;
  const std::string statement = "SELECT * FROM PAFD  WHERE  PAFD.CNSPAF = " +
                                drom::FNSQLFMT(qb40::buffers().PAF.CNSPAF.str()) +
                                " ORDER BY PAFD.ITEM_P,PAFD.ARTICULO";
  // The error texts are copied into the closure because the table manager is used again before the
  // message is shown.
  if (table.sql(statement) != Level::Benign) {
    failQuietly(run, table.lastError());
    run.messages.push_back([statement, error = table.errorText(), fileError = table.fileError()] {
      ui::message(error + " " + fileError + " " + statement, "", ui::Icon::Stop);
    });
    return false;
  }
  while (table.next() == Level::Benign) items.push_back(qb40::buffers().PAFD);
  // A request without items also answers true; the pass then simply has nothing to post.
  return true;
}

// A keyed read that failed on the database spoils the transaction: the
// reads sent ahead are no longer what the items would read.
void noteReadFailure(PostingRun& run, const db::TableManager& table) {
  // A row that is merely not found leaves lastError ok and the mark unset. The mark does not fail
  // the run; it makes readArticleAndStock ignore the reads sent ahead.
  if (!table.lastError().ok()) run.readFailed = true;
}

// Collects each article code once, clipped and in upper case, in order of first appearance.
// itemPass calls it before the quantity test, so items that are not posted are listed too.
void noteArticle(PostingRun& run, std::string_view article) {
  const std::string code = upper(clip(article));
  if (std::find(run.QART.begin(), run.QART.end(), code) == run.QART.end()) run.QART.push_back(code);
}

// The warehouse's cost type for the stock functions.
void readWarehouse(PostingRun& run, const std::string& warehouse) {
  qb40::Buffers& b = qb40::buffers();
  b.BDG = qb40::BDGRecord{};
  b.BDG.COMPANIA = GLO::CIAUSR.get().str();
  b.BDG.BODEGA = warehouse;
  const std::string key = memoKey(b.BDG.COMPANIA.str(), b.BDG.BODEGA.str());
  if (run.warehouses.fetch(key, b.BDG, qb40::managers().BDG, "BDGLLAVE") != Level::Benign) {
    noteReadFailure(run, qb40::managers().BDG);
    // Emptied again after a miss, so that TIPO_COSTO is set to blank and not to whatever the
    // failed read left behind.
    b.BDG = qb40::BDGRecord{};
  }
  GLO::TIPO_COSTO.set(Text<1>(b.BDG.TIPO_COSTO.str()));
}

// The article and, when it is found, its stock as VEREXIST answers it: both
// reads go in one round trip, or come from the request's reads sent ahead
// while nothing has failed since. Without the article the SAI buffer is left
// untouched.
bool readArticleAndStock(PostingRun& run, const qb40::PAFDRecord& item, drom::StockQueryGroup& group,
                         double& stock, ItemReads* ahead) {
  qb40::Buffers& b = qb40::buffers();
  // The key fields are set before the paths divide, because the single fetch and the keyed
  // statement both take the article key from this buffer.
  b.ART = qb40::ARTRecord{};
  b.ART.COMPANIA = GLO::CIAUSR.get().str();
  b.ART.BODEGA = run.delivering;
  b.ART.ARTICULO = item.ARTICULO.str();
  db::TableManager& articles = qb40::managers().ART;
  if (ahead != nullptr && !run.failed && !run.readFailed) {
    // The article is taken first: when it is missing the stock rows must not be taken, as that
    // would change the SAI buffer.
    if (articles.takeKeyed(*ahead->article) != Level::Benign) return false;
    stock = drom::detail::takeStock(ahead->stock, *ahead->stockRows);
    return true;
  }
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  // Without a connection only the article is asked for, and stock keeps the value the caller gave
  // it.
  if (conn == nullptr) return articles.tryFetch("ARTLLAVE") == Level::Benign;
  const db::TableManager::KeyedStatement article =
      articles.keyedStatement(*articles.table().key("ARTLLAVE"), conn->dialect());
  // The stock read is given the request's warehouse, while the article key above uses the
  // delivering one; the two can differ.
  const drom::detail::StockRead stockRead =
      drom::detail::stockRead(b.PAF.BODEGA.str(), item.ARTICULO.str(), run.dto.ANO.str(), run.dto.MES.str(), group);
  // The order here fixes the indexes below: rows[0] is the article, rows[1] the stock.
  const db::Read reads[] = {{article.sql, article.params}, {stockRead.statement.text, stockRead.statement.params}};
  auto rows = conn->read(reads);
  if (articles.takeKeyed(*rows[0]) != Level::Benign) return false;
  stock = drom::detail::takeStock(stockRead, *rows[1]);
  return true;
}

void takeThirdParty(PostingRun& run) {
  qb40::Buffers& b = qb40::buffers();
  b.PRO = qb40::PRORecord{};
  b.PRO.IDTERCERO = b.PAF.COD_ENTREGA.str();
  if (run.thirdParties.fetch(b.PRO.IDTERCERO.str(), b.PRO, qb40::managers().PRO, "PROLLAVE") != Level::Benign) {
    noteReadFailure(run, qb40::managers().PRO);
    b.PRO = qb40::PRORecord{};
  }
  // NIT is used only in mode N. In other modes a value already set by an earlier item stays, and
  // an empty one falls back to the request's COD_ENTREGA. This must run before askHeader, which
  // copies run.thirdParty into the header.
  if (upper(clip(run.settings.thirdPartyMode)) == "N") run.thirdParty = clip(b.PRO.NIT.str());
  if (run.thirdParty.empty()) run.thirdParty = clip(b.PAF.COD_ENTREGA.str());
}

// Answers how many article units make one unit of the item. It needs the ART buffer filled, since
// ART.UND is part of the key. A missing pair or a factor of zero or less counts as 1, so
// quantities then pass unchanged.
double unitFactor(PostingRun& run, const std::string& warehouse, const qb40::PAFDRecord& item) {
  qb40::Buffers& b = qb40::buffers();
  b.UNC = qb40::UNCRecord{};
  b.UNC.COMPANIA = GLO::CIAUSR.get().str();
  b.UNC.BODEGA = warehouse;
  b.UNC.UND = b.ART.UND.str();
  b.UNC.UNDCIAL = item.UNDCIAL.str();
  const std::string key = memoKey(b.UNC.COMPANIA.str(), b.UNC.BODEGA.str(), b.UNC.UND.str(), b.UNC.UNDCIAL.str());
  if (run.unitPairs.fetch(key, b.UNC, qb40::managers().UNC, "UNCLLAVE") != Level::Benign) {
    noteReadFailure(run, qb40::managers().UNC);
    return 1;
  }
  return b.UNC.FACTOR > 0 ? b.UNC.FACTOR : 1;
}

// The stock test of a dispatch and the delivered test of a return: false
// (with the refusal for after the transaction) when the item is skipped.
bool quantityAllowed(PostingRun& run, const qb40::PAFDRecord& item, double stock, double baseQuantity) {
  const std::string code = clip(item.ARTICULO.str());
  if (!run.dispatch()) {
    // Both quantities are in the request's unit, so no factor is applied. With 5 delivered,
    // returning 5 is allowed and returning 6 is refused.
    if (hundredths(item.Q_P_APROB_D) <= hundredths(item.Q_P_APROB_T)) return true;
    tell(run, "Cantidad a devolver " + numberOf(item.Q_P_APROB_D) + " Mayor que lo entregado " +
                  numberOf(item.Q_P_APROB_T) + " para el Articulo " + code);
    return false;
  }
  if (hundredths(stock) <= 0) {
    tell(run, "Existencia en Bodega es " + numberOf(stock) + " para el Articulo " +
                  clip(qb40::buffers().ART.ARTICULO.str()) + ", no Puede Realizar Salida");
    return false;
  }
  // The comparison is in the article's unit: 2 asked with a factor of 12 need 24, so a stock of 20
  // refuses and a stock of 24 passes.
  if (hundredths(stock) < hundredths(baseQuantity)) {
    tell(run, "Cantidad " + numberOf(baseQuantity) + " Mayor que Existencia " + numberOf(stock) + " para el " +
                  "Articulo " + code);
    return false;
  }
  return true;
}

// Copies the item with its four quantities multiplied by the factor; the price is not scaled, only
// filled from the unit cost when it is zero or less. An item of 2 with factor 12 gives 24 for
// run.rows, and 2 for run.requestRows, which is built with factor 1.
qb40::PAFDRecord voucherRow(const qb40::PAFDRecord& item, double factor, double unitCost) {
  qb40::PAFDRecord row = item;
  if (item.PRECIO <= 0) row.PRECIO = unitCost;
  row.Q_P_SOLICITA = item.Q_P_SOLICITA * factor;
  row.Q_P_APROB_T = item.Q_P_APROB_T * factor;
  row.Q_P_APROB_P = item.Q_P_APROB_P * factor;
  row.Q_P_APROB_D = item.Q_P_APROB_D * factor;
  return row;
}

void traceVoucherRow(const PostingRun& run, const qb40::PAFDRecord& row, const qb40::PAFDRecord& item,
                     double factor) {
  // Leaves early so that the long texts are not put together when tracing is off.
  if (run.settings.trace == 0) return;
  trace(run, " QPAFD:Q_P_APROB_T  " + numberOf(row.Q_P_APROB_T) + " PAFD:Q_P_APROB_T  " +
                 numberOf(item.Q_P_APROB_T) + " QPAFD:Q_P_APROB_P  " + numberOf(row.Q_P_APROB_P) +
                 " PAFD:Q_P_APROB_P  " + numberOf(item.Q_P_APROB_P) + " QPAFD:Q_P_APROB_D  " +
                 numberOf(row.Q_P_APROB_D) + " PAFD:Q_P_APROB_D  " + numberOf(item.Q_P_APROB_D) +
                 " QPAFD:Q_P_SOLICITA " + numberOf(row.Q_P_SOLICITA) + " PAFD:Q_P_SOLICITA " +
                 numberOf(item.Q_P_SOLICITA) + " FACTORNUND$ " + numberOf(factor) + " DTO:Tipo " +
                 std::to_string(run.dto.TIPO));
  trace(run, "* ANTES pafd:q_p_aprob_t = " + numberOf(item.Q_P_APROB_T) + " QPAFD:Q_P_SOLICITA = " +
                 numberOf(row.Q_P_SOLICITA) + " QPAFD:Q_P_APROB_T = " + numberOf(row.Q_P_APROB_T) +
                 " QPAFD:Q_P_APROB_P = " + numberOf(row.Q_P_APROB_P));
}

// The item after its line: delivered quantity, price, line and period.
void updateItem(PostingRun& run, std::int32_t lineNumber, double unitCost) {
  qb40::PAFDRecord& item = qb40::buffers().PAFD;
  // A later return finds the cost of this dispatch through this number, see dispatchLineCost.
  if (run.dispatch()) item.NROINVENT = std::to_string(lineNumber);
  if (item.PRECIO <= 0) item.PRECIO = unitCost;
  // A dispatch adds what was approved, a return takes off what came back: 5 delivered plus 3 gives
  // 8, and a return of 2 then gives 6. Both inputs are zeroed below, so this has to come first.
  item.Q_P_APROB_T = run.dispatch() ? item.Q_P_APROB_T + item.Q_P_APROB_P : item.Q_P_APROB_T - item.Q_P_APROB_D;
  trace(run, "* DESPUES pafd:q_p_aprob_t = " + numberOf(item.Q_P_APROB_T));
  item.Q_P_APROB_P = 0;
  item.Q_P_APROB_D = 0;
  item.PER_TRA = clip(GLO::ANO.get().str()) + clip(GLO::MES.get().str());
  item.F_TRANS = today();
  db::TableManager& table = qb40::managers().PAFD;
  table.rememberRecord();
  if (table.update() == Level::Benign) return;
  failQuietly(run, table.lastError());
  const std::string key = item.CNSPAF.str() + "#" + item.ITEM_P.str();
  // The item's voucher row was queued before this update, so it is taken out again. The search
  // runs backwards because that row was added last; get counts from 1, the index operator from 0.
  for (std::size_t i = run.rows.records(); i > 0; --i) {
    const qb40::PAFDRecord& row = run.rows[i - 1];
    if (row.CNSPAF.str() + "#" + row.ITEM_P.str() != key) continue;
    run.rows.get(i);
    run.rows.remove();
    break;
  }
  fail(run, "ERROR AL ACTUALIZAR SOLICITUD DE ARTICULO " + clip(item.ARTICULO.str()) + " (PAFD)");
}

void processItem(PostingRun& run, ItemReads* ahead) {
  qb40::Buffers& b = qb40::buffers();
  // A copy, because the steps below share the PAFD buffer. The buffer is set back from it before
  // writeLine and again before updateItem, so both start from the item as it was read.
  const qb40::PAFDRecord item = b.PAFD;
  const std::string code = clip(item.ARTICULO.str());
  // Set first, since the warehouse, article and unit reads all use it in their keys.
  run.delivering = deliveringWarehouse(item);
  readWarehouse(run, run.delivering);
  drom::StockQueryGroup& group = drom::stockQueryGroup();
  fillStockQuery(run, group, item);
  double stock = 0;
  if (!readArticleAndStock(run, item, group, stock, ahead)) {
    fail(run, "ARTICULO NO ENCONTRADO  " + code);
    return;
  }
  takeThirdParty(run);
  const double factor = unitFactor(run, run.delivering, item);
  trace(run, "* ANTES DE PROCESAR ARTICULO " + code);
  // Both costs come from the SAI buffer and are kept here before later steps can change it.
  const double averageCost = b.SAI.COSTO;
  const double initialCost = b.SAI.COSTO_I;
  const double baseQuantity = run.dispatch() ? item.Q_P_APROB_P * factor : 0;
  // A refused item is skipped without failing the run, and before it counts towards the total or
  // asks for a header.
  if (!quantityAllowed(run, item, stock, baseQuantity)) return;
  trace(run, "* ARTICULO " + code + " CANTIDAD A PROCESAR " + numberOf(baseQuantity));
  ++run.postedCount;
  // itemPass clears headerWarehouse, so the first posted item normally asks for the header. A
  // later change of warehouse asks again, but askHeader adds no second header for the same
  // request.
  if (run.delivering != run.headerWarehouse) {
    askHeader(run);
    run.headerWarehouse = run.delivering;
  }
  // Percentage over all items read, skipped ones included: the third posted of 4 gives 75. The
  // lower bound of 1 prevents a division by zero.
  GLO::TREG.set(static_cast<std::int32_t>(run.postedCount * 100 / std::max(1L, run.progressBase)));
  // Summed in the request's unit, without the factor, because updateRequest adds it to the
  // request's own total.
  run.quantitySum += quantityOf(run, item);
  // Must come before writeLine, as this lookup reads into the MVM buffer in which the new line is
  // built.
  const double dispatchCost = run.dispatch() ? 0 : dispatchLineCost(run, clip(item.NROINVENT.str()));
  double unitCost = 0;
  b.PAFD = item;
  const std::int32_t line = writeLine(run, quantityOf(run, item) * factor, dispatchCost, averageCost, initialCost,
                                      unitCost);
  b.PAFD = item;
  const qb40::PAFDRecord row = voucherRow(item, factor, unitCost);
  run.rows.add(row);
  run.requestRows.add(voucherRow(item, 1, unitCost));
  traceVoucherRow(run, row, item, factor);
  updateItem(run, line, unitCost);
}

}  // namespace

void itemPass(PostingRun& run) {
  qb40::Buffers& b = qb40::buffers();
  run.rows.free();
  run.requestRows.free();
  run.QART.clear();
  run.headerWarehouse.clear();
  run.startingWarehouse = clip(GLO::BODEGA.get().str());
  run.postedCount = 0;
  GLO::TREG.set(0);
  run.quantitySum = 0;
  // The period goes into the globals before any item, since updateItem builds PER_TRA from them.
  GLO::ANO.set(Text<4>(clip(run.dto.ANO.str())));
  GLO::MES.set(Text<2>(clip(run.dto.MES.str())));
  std::vector<qb40::PAFDRecord> items;
  if (readItems(run, items)) {
    run.progressBase = static_cast<long>(items.size());
    bool requestRead = false;
    RequestReads ahead;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const qb40::PAFDRecord& item = items[i];
      noteArticle(run, item.ARTICULO.str());
      if (quantityOf(run, item) <= 0) continue;
      // The request is read at the first item with a quantity, and tried again at the next one
      // until it is found. Reading ahead starts at that item and is keyed by place in the list.
      if (!requestRead) {
        b.PAF.CNSPAF = item.CNSPAF.str();
        requestRead = qb40::managers().PAF.tryFetch("PAFLLAVE0") == Level::Benign;
        if (requestRead) ahead = readItemsAhead(run, items, i);
      }
      b.PAFD = item;
      qb40::managers().PAFD.rememberRecord();
      // An item without an entry gets a null pointer and reads for itself.
      const auto found = ahead.find(i);
      processItem(run, found == ahead.end() ? nullptr : &found->second);
    }
  }
  // Skipped when nothing was posted, so the request keeps its total and state.
  if (run.quantitySum > 0) updateRequest(run);
}

}  // namespace velt1::dispatch
