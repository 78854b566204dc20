#include "dispatch/WinConfPILVehic_posting.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>

#include "dispatch/WinConfPILVehic_articles.h"
#include "dispatch/WinConfPILVehic_balances.h"
#include "dispatch/WinConfPILVehic_rows.h"
#include "dispatch/WinConfPILVehic_stocks.h"
#include "dispatch/keyed_reads.h"
#include "dispatch/vehicle_stock.h"
#include "frame/library.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/dialect.h"
#include "platform/db/record_sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/error_class.h"

namespace velt1::dispatch {
namespace {

constexpr std::string_view kProgram = "Velt1:WinConfPILVehic";
// The procedure's name as its lines hold it, cut to the column.
std::string storedProgram() { return cutCodePoints(kProgram, 20); }
constexpr std::string_view kOrigin = "SOLSALIDA";

std::string literal(std::string_view value) { return drom::FNSQLFMT(clip(value)); }

// Bound values of a statement, each a clipped text.
std::vector<db::Value> clippedTexts(std::initializer_list<std::string_view> values) {
  std::vector<db::Value> out;
  out.reserve(values.size());
  for (std::string_view value : values) out.emplace_back(clip(value));
  return out;
}

// One take of an item from one lot (the lot blank for an item without lots).
struct Take {
  std::string lot;
  double quantity = 0;
  double cost = 0;
};

// The run's statements look rows up by key: on PostgreSQL each is planned
// once for any values (a generic plan) instead of at every execution, which
// also keeps a period the statistics have not seen yet from steering a
// lookup onto all of that period's lines. Only in a transaction of the
// run's own, where the setting ends with it; a server without the setting
// is left as it is.
void planEachStatementOnce(db::Connection& conn) {
  if (conn.dialect().kind() != db::EngineKind::Postgres || conn.transactionDepth() != 1) return;
  // Travels with the run's next statement.
  conn.executeDeferred(
      "SELECT set_config('plan_cache_mode', 'force_generic_plan', true)"
      " WHERE current_setting('plan_cache_mode', true) IS NOT NULL",
      {});
}

// Puts GLO:BODEGA back however the run ends.
class WarehouseKept {
 public:
  WarehouseKept() : saved_(GLO::BODEGA.get().str()) {}
  ~WarehouseKept() { GLO::BODEGA.set(saved_); }
  WarehouseKept(const WarehouseKept&) = delete;
  WarehouseKept& operator=(const WarehouseKept&) = delete;

 private:
  std::string saved_;
};

// Database failures of the run are kept, not shown, while its tables are
// locked: the run shows its own stop text after the rollback.
class ErrorsKept {
 public:
  ErrorsKept() {
    if (errors_ != nullptr) errors_->SetDeferring(true);
  }
  ~ErrorsKept() {
    if (errors_ == nullptr) return;
    errors_->SetDeferring(true);  // forgets what was kept
    errors_->SetDeferring(false);
  }
  ErrorsKept(const ErrorsKept&) = delete;
  ErrorsKept& operator=(const ErrorsKept&) = delete;
  std::string lastText() const { return errors_ != nullptr ? errors_->Status().errorText : std::string(); }
  // A stock query or recomputation that failed reported it here.
  bool any() const { return errors_ != nullptr && errors_->DeferredCount() > 0; }

 private:
  ui::ErrorClass* errors_ = frame::GlobalErrors();
};

class VehiclePosting {
 public:
  VehiclePosting(std::string cnspaf, const qb40::TRARecord& type, const PostingProgress& progress)
      : cnspaf_(std::move(cnspaf)), type_(type), progress_(progress), period_(todayPeriod()), date_(today()) {}

  VehiclePostingOutcome operator()() {
    WarehouseKept warehouse;
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    if (conn == nullptr) return failed("No se pudo abrir la base de datos " + error.text);
    db::Transaction work(*conn, {"PAF", "PAFD", "PAFM", "MVI", "MVM", "SAI"}, std::chrono::seconds(1));
    if (!work.active()) return stopped(work.status());
    // The run stops at its first failed write and rolls back.
    work.allOrNothing();
    writesSpoil_ = conn->dialect().kind() == db::EngineKind::Postgres;
    planEachStatementOnce(*conn);
    // Two runs on one request post one after the other: the second finds
    // the items the first delivered.
    const std::string key = clip(cnspaf_);
    if (const db::DbError locked = conn->lockKeys("PAF", std::span<const std::string>(&key, 1)); !locked.ok()) {
      return stopped(locked);
    }
    ErrorsKept kept;
    kept_ = &kept;
    bool done = post(kept);
    if (!settleStockBuffer(kept) && done) done = fail("ERROR AL LEER SAI " + kept.lastText(), {});
    if (!done) {
      work.rollback();
      if (busy_) return busyOutcome();
      return failed(failure_);
    }
    if (const db::DbError committed = work.commit(); !committed.ok()) return stopped(committed);
    outcome_.committed = true;
    if (outcome_.itemsPosted > 0) {
      GLO::ANO.set(period_.year);
      GLO::MES.set(period_.month);
    }
    return outcome_;
  }

 private:
  VehiclePostingOutcome stopped(const db::DbError& error) {
    if (error.status == db::Status::Busy) return busyOutcome();
    return failed("No se pudo realizar el proceso " + error.text);
  }
  VehiclePostingOutcome busyOutcome() {
    VehiclePostingOutcome out;
    out.busy = true;
    return out;
  }
  VehiclePostingOutcome failed(const std::string& text) {
    VehiclePostingOutcome out;
    out.failure = text;
    return out;
  }

  // A failure: its stop text, or the busy answer when it waited on a lock
  // past the timeout. Lines queued before it are recomputed first, as they
  // were written first: a failure there is the run's.
  bool fail(std::string_view text, const db::DbError& error) {
    if (!settleBalances()) return false;
    return stop(text, error);
  }
  // A failed write. Where it spoils the transaction nothing more runs in
  // it: the lines queued before it are taken as recomputed, and the
  // progress they held is shown.
  bool failWrite(std::string_view text, const db::DbError& error) {
    if (!writesSpoil_) return fail(text, error);
    for (const auto& [percent, shown] : heldProgress_) progress_(percent, shown);
    heldProgress_.clear();
    return stop(text, error);
  }
  bool stop(std::string_view text, const db::DbError& error) {
    if (error.status == db::Status::Busy) busy_ = true;
    failure_ = std::string(text) + error.text;
    if (!error.fileError.empty()) failure_ += " " + error.fileError;
    return false;
  }

  bool balancesFailed() {
    failure_ = "ERROR AL ACTUALIZAR SAI " + kept_->lastText();
    return false;
  }

  // The lines queued are recomputed, and the progress of the items they
  // close shown; false, the run's failure set, when a recomputation failed.
  // Runs before anything reads the database (a failed read would spoil the
  // transaction their rerun one at a time needs) and before anything reads
  // their rows.
  bool settleBalances() {
    if (balances_.pending() && !balances_.flush()) return balancesFailed();
    for (const auto& [percent, text] : heldProgress_) progress_(percent, text);
    heldProgress_.clear();
    return true;
  }

  // An item's progress, held while its line waits to be recomputed.
  void showProgress(int percent, std::string text) {
    if (balances_.pending()) {
      heldProgress_.emplace_back(percent, std::move(text));
      return;
    }
    progress_(percent, text);
  }

  bool post(const ErrorsKept& kept) {
    qb40::Managers& access = qb40::managers();
    qb40::PAFRecord& request = qb40::buffers().PAF;
    request = qb40::PAFRecord{};
    request.CNSPAF = cnspaf_;
    if (access.PAF.tryFetch("PAFLLAVE0") != Level::Benign) {
      if (!access.PAF.lastError().ok()) return fail("ERROR AL LEER PAF ", access.PAF.lastError());
      return true;  // the request is gone: nothing to post
    }
    request_ = request;
    if (!readItems() || !readLastLoadRow()) return false;
    articles_.read(request_, items_);
    stocks_.read(request_, items_,
                 [this](const std::string& warehouse, const qb40::PAFDRecord& item, qb40::BDGRecord& place,
                        qb40::ARTRecord& article) {
                   readPlace(warehouse);
                   if (!articles_.take(warehouse, item.ARTICULO.str())) return false;
                   place = qb40::buffers().BDG;
                   article = qb40::buffers().ART;
                   return true;
                 });
    int examined = 0;
    for (qb40::PAFDRecord& item : items_) {
      ++examined;
      if (item.Q_P_APROB_P <= 0) continue;
      if (!postItem(item, kept)) return false;
      if (progress_) {
        showProgress(static_cast<int>(examined * 100 / static_cast<int>(items_.size())),
                     " REALIZANDO Salidas para  " + clip(item.ARTICULO.str()));
      }
    }
    if (!settleBalances()) return false;
    if (outcome_.delivered <= 0) return true;
    return finishRequest() && markItems();
  }

  // The request's items as they stand inside the transaction, in item order.
  bool readItems() {
    db::TableManager& table = qb40::managers().PAFD;
    const std::string statement =
        "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " + literal(cnspaf_) + " ORDER BY PAFD.ITEM_P";
    if (table.sql(statement) != Level::Benign) return fail("ERROR AL LEER PAFD ", table.lastError());
    while (table.next() == Level::Benign) items_.push_back(qb40::buffers().PAFD);
    if (!table.lastError().ok()) return fail("ERROR AL LEER PAFD ", table.lastError());
    return true;
  }

  // The highest load-row number the request holds already.
  bool readLastLoadRow() {
    db::TableManager& table = qb40::managers().PAFM;
    const std::string statement =
        "SELECT * FROM PAFM  WHERE  PAFM.CNSPAF  = " + literal(cnspaf_) + " ORDER BY PAFM.ITEM_P";
    if (table.sql(statement) != Level::Benign) return fail("ERROR AL LEER PAFM ", table.lastError());
    while (table.next() == Level::Benign) {
      lastLoadRow_ = std::max(lastLoadRow_, std::atoi(trim(qb40::buffers().PAFM.ITEM_P.str()).c_str()));
    }
    if (!table.lastError().ok()) return fail("ERROR AL LEER PAFM ", table.lastError());
    return true;
  }

  void refuse(std::string text, std::string caption = {}) {
    outcome_.refusals.push_back({std::move(text), std::move(caption)});
  }

  bool postItem(qb40::PAFDRecord& item, const ErrorsKept& kept) {
    const qb40::Buffers& b = qb40::buffers();
    const std::string warehouse = deliveringWarehouse(request_, item);
    GLO::BODEGA.set(warehouse);
    outcome_.lastWarehouse = warehouse;
    if (!readPlace(warehouse)) return false;
    GLO::TIPO_COSTO.set(Text<1>(b.BDG.TIPO_COSTO.str()));
    if (!articles_.holds() && !settleBalances()) return false;
    if (!articles_.take(warehouse, item.ARTICULO.str())) {
      refuse("Articulo no encontrado  " + clip(item.ARTICULO.str()));
      return true;
    }
    double factor = 0;
    if (!readUnitFactor(warehouse, b.ART.UND.str(), item.UNDCIAL.str(), factor)) return false;
    if (factor <= 0) {
      refuse("Factor no Definido", "Factor");
      return true;
    }
    const double quantity = lineQuantity(factor, item.Q_P_APROB_P);
    const bool byLot = !clip(item.LOTENROINTERNO.str()).empty();
    std::unique_ptr<ItemStocks> own;
    ItemStocks* reads = stocks_.of(static_cast<std::size_t>(&item - items_.data()));
    if (reads == nullptr) {
      if (!settleBalances()) return false;
      own = std::make_unique<ItemStocks>(item, warehouse, byLot, b.BDG, b.ART);
      ItemStocks* const one[] = {own.get()};
      if (!readStocks(one)) return fail(byLot ? "ERROR AL LEER ARTL " : "ERROR AL LEER SAI ", {});
      reads = own.get();
    }
    ownRead_ = own != nullptr;
    std::vector<Take> takes;
    if (byLot) {
      if (!takeLots(*reads, quantity, takes)) return false;
      if (kept.any()) return fail("ERROR AL LEER SAI " + kept.lastText(), {});
      if (takes.empty()) {
        refuse("Cantidad mayor que Existencia EN BODEGAS por Lote del Articulo " + clip(b.ART.ARTICULO.str()));
        return true;
      }
    } else {
      const double stock = stockOf(*reads, "");
      if (kept.any()) return fail("ERROR AL LEER SAI " + kept.lastText(), {});
      if (quantity > stock) {
        refuse("Q mayor que Existencia EN BODEGA " + clip(b.ART.ARTICULO.str()));
        return true;
      }
      takes.push_back({"", quantity, balanceCost()});
    }
    ++outcome_.itemsPosted;
    if (warehouse != headerWarehouse_) {
      if (!writeHeader(warehouse)) return false;
      headerWarehouse_ = warehouse;
    }
    const qb40::ARTRecord article = b.ART;
    const qb40::BDGRecord place = b.BDG;
    if (byLot && !writeLoadRows(item, article, warehouse, takes)) return false;
    if (!writeLines(item, article, place, warehouse, takes, byLot)) return false;
    // A line without lots stays queued, to be recomputed with the next
    // item's lines; a lot item's updates read its balances.
    if (byLot && (!settleBalances() || !updateLotLines(item, warehouse, takes, *reads, place, article))) {
      return false;
    }
    if (kept.any()) return fail("ERROR AL LEER SAI " + kept.lastText(), {});
    item.NROINVENT = std::to_string(lineNumber_);
    posted_.push_back(&item);
    outcome_.delivered += item.Q_P_APROB_P;
    return true;
  }

  // As readWarehouse and readFactor, each key read once in the run; false
  // when the lines queued before a read failed their recomputation.
  bool readPlace(std::string_view warehouse) {
    qb40::BDGRecord& row = qb40::buffers().BDG;
    row = qb40::BDGRecord{};
    row.COMPANIA = GLO::CIAUSR.get().str();
    row.BODEGA = std::string(warehouse);
    const std::string key = memoKey(row.COMPANIA.str(), row.BODEGA.str());
    if (!places_.holds(key) && !settleBalances()) return false;
    if (places_.fetch(key, row, qb40::managers().BDG, "BDGLLAVE") != Level::Benign) row = qb40::BDGRecord{};
    return true;
  }
  bool readUnitFactor(std::string_view warehouse, std::string_view unit, std::string_view commercialUnit,
                      double& factor) {
    qb40::UNCRecord& row = qb40::buffers().UNC;
    row = qb40::UNCRecord{};
    row.COMPANIA = GLO::CIAUSR.get().str();
    row.BODEGA = std::string(warehouse);
    row.UND = std::string(unit);
    row.UNDCIAL = std::string(commercialUnit);
    const std::string key = memoKey(row.COMPANIA.str(), row.BODEGA.str(), row.UND.str(), row.UNDCIAL.str());
    if (!unitPairs_.holds(key) && !settleBalances()) return false;
    factor = 0;
    if (unitPairs_.fetch(key, row, qb40::managers().UNC, "UNCLLAVE") == Level::Benign) {
      factor = row.FACTOR;
    } else {
      row = qb40::UNCRecord{};
    }
    return true;
  }

  // Lots lowest first, each taken whole until the running stock reaches the
  // need; the lot that reaches it gives the rest. A lot without stock gives
  // nothing. No takes when the lots fall short.
  bool takeLots(ItemStocks& reads, double need, std::vector<Take>& takes) {
    if (!reads.lotsFailed.ok()) return fail("ERROR AL LEER ARTL ", reads.lotsFailed);
    reads.leaveLots();
    double accumulated = 0;
    for (const std::string& lot : reads.lots) {
      const double stock = stockOf(reads, lot);
      if (stock <= 0) continue;
      const double before = accumulated;
      accumulated += stock;
      if (accumulated >= need) {
        takes.push_back({lot, need - before, balanceCost()});
        return true;
      }
      takes.push_back({lot, stock, balanceCost()});
    }
    takes.clear();
    return true;
  }

  bool writeHeader(const std::string& warehouse) {
    qb40::Managers& access = qb40::managers();
    qb40::MVIRecord& header = qb40::buffers().MVI;
    header = qb40::MVIRecord{};
    header.COMPANIA = GLO::CIAUSR.get().str();
    header.BODEGA = warehouse;
    header.ANO = period_.year;
    header.MES = period_.month;
    header.F_TRANS = date_;
    header.IDTERCERO = request_.COD_ENTREGA.str();
    header.TRANS = type_.TRANS.str();
    header.DOCTO = request_.PEDIDO.str();
    if (access.MVI.insert() != Level::Benign) return failWrite("ERROR AL INSERTAR EN MVI ", access.MVI.lastError());
    headerNumber_ = drom::O_TRAE_IDENT("MVI", 0, 1);
    return true;
  }

  // The storage position of a received lot: the descriptions of its two
  // classifier values, two blanks apart. false when the lines queued before
  // a read failed their recomputation.
  bool lotPosition(const std::string& warehouse, const std::string& lot, std::string& position) {
    qb40::Managers& access = qb40::managers();
    qb40::Buffers& b = qb40::buffers();
    b.LIV = qb40::LIVRecord{};
    b.LIV.COMPANIA = GLO::CIAUSR.get().str();
    b.LIV.BODEGA = warehouse;
    b.LIV.LOTENROINTERNO = lot;
    const std::string key = memoKey(b.LIV.COMPANIA.str(), b.LIV.BODEGA.str(), b.LIV.LOTENROINTERNO.str());
    if (!receipts_.holds(key) && !settleBalances()) return false;
    if (receipts_.fetch(key, b.LIV, access.LIV, "LIVLLAVE") != Level::Benign) b.LIV = qb40::LIVRecord{};
    bool settled = true;
    auto description = [&](const std::string& index, const std::string& code) {
      // A value not recorded has no description to read.
      if (clip(index).empty() && clip(code).empty()) return std::string();
      b.DTS = qb40::DTSRecord{};
      b.DTS.INDICE = index;
      b.DTS.CODIGO = code;
      const std::string described = memoKey(b.DTS.INDICE.str(), b.DTS.CODIGO.str());
      if (!descriptions_.holds(described) && !settleBalances()) settled = false;
      if (!settled || descriptions_.fetch(described, b.DTS, access.DTS, "DTSLLAVE") != Level::Benign) {
        return std::string();
      }
      return clip(b.DTS.DESCRIPCION.str());
    };
    const qb40::LIVRecord received = b.LIV;
    // The location's description is read first, then the zone's, which the
    // DTS buffer is left at.
    const std::string place = description(received.UBIC_INDICE.str(), received.UBIC_CODIGO.str());
    if (!settled) return false;
    const std::string zone = description(received.ZONA_INDICE.str(), received.ZONA_CODIGO.str());
    if (!settled) return false;
    position = cutCodePoints(zone + "  " + place, 40);
    return true;
  }

  // One load row per take, in one statement; the PAFM buffer is left at the
  // last, as writing them one by one leaves it.
  bool writeLoadRows(const qb40::PAFDRecord& item, const qb40::ARTRecord& article, const std::string& warehouse,
                     const std::vector<Take>& takes) {
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    if (conn == nullptr) return fail("ERROR AL INSERTAR EN PAFM ", error);
    db::TableManager& table = qb40::managers().PAFM;
    qb40::PAFMRecord& row = qb40::buffers().PAFM;
    std::vector<db::Value> values;
    for (const Take& take : takes) {
      std::string position;
      if (!lotPosition(warehouse, take.lot, position)) return false;
      row = qb40::PAFMRecord{};
      row.CNSPAF = item.CNSPAF.str();
      row.ITEM_P = fmt::format("{:>4}", ++lastLoadRow_);
      row.ARTICULO = item.ARTICULO.str();
      row.LOTENROINTERNO = take.lot;
      row.UBICACION = position;
      row.UNDCIAL = item.UNDCIAL.str();
      row.UND = article.UND.str();
      row.CANTIDAD = take.quantity;
      const std::vector<db::Value> these = db::insertValues(table.table(), &row, false);
      values.insert(values.end(), these.begin(), these.end());
    }
    std::string& statement = loadRowTexts_[takes.size()];
    if (statement.empty()) statement = insertRowsSql(table.table(), takes.size());
    if (const db::DbError failed = conn->execute(statement, values); !failed.ok()) {
      return failWrite("ERROR AL INSERTAR EN PAFM ", failed);
    }
    table.rememberRecord();
    return true;
  }

  // The item's lines, one per take. Where they are queued to be recomputed
  // together, nothing reads between their inserts: they go in one
  // statement.
  bool writeLines(const qb40::PAFDRecord& item, const qb40::ARTRecord& article, const qb40::BDGRecord& place,
                  const std::string& warehouse, const std::vector<Take>& takes, bool byLot) {
    if (takes.size() < 2 || !balances_.queues()) {
      for (const Take& take : takes) {
        qb40::buffers().MVM = lineOf(item, article, place, warehouse, take, byLot);
        if (qb40::managers().MVM.insert() != Level::Benign) {
          return failWrite("ERROR AL INSERTAR EN MVM ", qb40::managers().MVM.lastError());
        }
        if (!lineWritten()) return false;
      }
      return true;
    }
    std::vector<qb40::MVMRecord> lines;
    std::vector<void*> records;
    lines.reserve(takes.size());
    for (const Take& take : takes) {
      records.push_back(&lines.emplace_back(lineOf(item, article, place, warehouse, take, byLot)));
    }
    qb40::MVMRecord& buffer = qb40::buffers().MVM;
    buffer = lines.front();
    if (qb40::managers().MVM.insertAll(records) != Level::Benign) {
      return failWrite("ERROR AL INSERTAR EN MVM ", qb40::managers().MVM.lastError());
    }
    for (const qb40::MVMRecord& line : lines) {
      buffer = line;
      qb40::managers().MVM.rememberRecord();
      if (!lineWritten()) return false;
    }
    return true;
  }

  // A line inserted, in the MVM buffer: its combination from its period on,
  // in this transaction.
  bool lineWritten() {
    lineNumber_ = drom::O_TRAE_IDENT("MVM", 0, 1);
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    group.clear();
    return balances_.add() || balancesFailed();
  }

  qb40::MVMRecord lineOf(const qb40::PAFDRecord& item, const qb40::ARTRecord& article, const qb40::BDGRecord& place,
                         const std::string& warehouse, const Take& take, bool byLot) {
    qb40::MVMRecord line;
    line.COMPANIA = GLO::CIAUSR.get().str();
    line.BODEGA = warehouse;
    line.ANO = period_.year;
    line.MES = period_.month;
    line.F_TRANS = date_;
    line.CNSMVI = headerNumber_;
    line.TRANS = type_.TRANS.str();
    line.IDTERCERO = request_.COD_ENTREGA.str();
    line.DOCTO = request_.PEDIDO.str();
    line.PRIORIDAD = type_.PRIORIDAD.str();
    line.DB_CR = type_.DB_CR.str();
    line.CRONOLOGIA = std::to_string(clockNow());
    line.ARTICULO = item.ARTICULO.str();
    line.Q_MVMES = take.quantity;
    line.CANTIDAD = take.quantity;
    line.COSTO = take.cost;
    line.COSTO_TOTAL = take.cost * take.quantity;
    if (byLot) {
      line.LOTENROINTERNO = take.lot;
      line.COSTOLOTE = take.cost;
      line.COSTOTOTLOTE = take.cost * take.quantity;
    }
    line.UND = article.UND.str();
    line.UBICACION = place.UBICACION.str();
    line.GRUPO = article.GRUPOART.str();
    line.SUBGRUPO = article.SUBGRUPOART.str();
    line.CCOSTO = item.CCOSTO.str();
    line.AREA = item.AREA.str();
    line.DPTO = item.DPTO.str();
    line.PROYECTO = item.PROYECTO.str();
    line.SECCION = item.SECCION.str();
    line.SUCURSAL = item.SUCURSAL.str();
    line.N_FACTURA = request_.PEDIDO.str();
    line.LOTE = std::string(kOrigin);
    line.USUARIO = GLO::USUARIO.get().str();
    line.FECHA = date_;
    line.HORA = clockNow();
    line.PROGRAMA = std::string(kProgram);
    return line;
  }

  // A stock query of the item's read, which leaves the SAI buffer: a stock
  // left unread before it no longer needs reading.
  double stockOf(const ItemStocks& reads, std::string_view lot) {
    unread_.reset();
    return reads.stocks.stock(lot);
  }

  // The last lot's stock after its lines, as lotStock reads it. On SQLite
  // the run holds the file's write lock and the item's rows were read in it
  // just before its lines, so when they hold one row of the lot and that row
  // is of the combination just recomputed, that recomputation's balance is
  // the row the query would find: it is taken as read, the query group left
  // as the query leaves it, and the read itself is left for the end.
  double lastLotStock(const qb40::PAFDRecord& item, const std::string& warehouse, const std::string& lot,
                      const ItemStocks& reads, const qb40::BDGRecord& place, const qb40::ARTRecord& article) {
    unread_.reset();
    db::DbError error;
    const db::Connection* conn = db::threadConnection(error);
    const bool local = conn != nullptr && conn->dialect().kind() == db::EngineKind::Sqlite;
    const std::optional<drom::detail::LineBalance>& written = balances_.written();
    if (local && ownRead_ && written && !clip(warehouse).empty()) {
      const YearMonth now = todayPeriod();
      const std::optional<double> known = reads.stocks.stockAfter(lot, *written);
      if (known && now.year == period_.year && now.month == period_.month) {
        fillLineGroup(drom::stockQueryGroup(), item, lot, place, article);
        unread_ = UnreadStock{item, warehouse, lot, place, article};
        return *known;
      }
    }
    return lotStock(item, warehouse, lot);
  }

  // The stock left unread is read now, inside the run's transaction, so the
  // SAI buffer ends as the read would have left it; false when it failed
  // and nothing had failed before.
  bool settleStockBuffer(const ErrorsKept& kept) {
    if (!unread_) return true;
    const UnreadStock stock = *unread_;
    unread_.reset();
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    fillLineGroup(group, stock.item, stock.lot, stock.place, stock.article);
    const bool failedBefore = kept.any();
    drom::VEREXIST(stock.warehouse, stock.item.ARTICULO.str(), period_.year, period_.month, group);
    return failedBefore || !kept.any();
  }

  // The used-up lots' update. On PostgreSQL the last lot's stock read, as
  // lotStock reads it, travels in its round trip and answers `lastStock`; the
  // update's failure comes first, the stock query group then left as it was.
  bool clearUsedUpLots(db::Connection& conn, const std::string& statement, const std::vector<db::Value>& values,
                       const qb40::PAFDRecord& item, const std::string& warehouse, const std::string& lot,
                       std::optional<double>& lastStock) {
    if (conn.dialect().kind() != db::EngineKind::Postgres) {
      const db::DbError failed = conn.execute(statement, values);
      return failed.ok() || failWrite("ERROR AL BORRA MVM ", failed);
    }
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    const drom::StockQueryGroup before = group;
    fillLineGroup(group, item, lot);
    const YearMonth now = todayPeriod();
    const drom::detail::StockRead read =
        drom::detail::stockRead(warehouse, item.ARTICULO.str(), now.year, now.month, group);
    std::unique_ptr<db::Rows> rows;
    if (const db::DbError failed =
            conn.executeThenRead(statement, values, {read.statement.text, read.statement.params}, rows);
        !failed.ok()) {
      group = before;
      return failWrite("ERROR AL BORRA MVM ", failed);
    }
    if (rows == nullptr) {
      group = before;
      return true;
    }
    unread_.reset();
    qb40::buffers().SAI = qb40::SAIRecord{};
    lastStock = drom::detail::takeStock(read, *rows);
    return true;
  }

  // The lines of the line's period show what is left of each lot taken:
  // nothing of the lots used up (other procedures' lines), and the end
  // stock of the last lot on every line of it.
  bool updateLotLines(const qb40::PAFDRecord& item, const std::string& warehouse, const std::vector<Take>& takes,
                      const ItemStocks& reads, const qb40::BDGRecord& place, const qb40::ARTRecord& article) {
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    if (conn == nullptr) return fail("ERROR AL ACTUALIZAR MVM ", error);
    constexpr std::string_view kScope =
        " WHERE MVM.COMPANIA = $2 AND MVM.BODEGA = $3 AND MVM.ARTICULO = $4 AND MVM.ANO = $5 AND MVM.MES = $6";
    std::vector<db::Value> params =
        clippedTexts({"0", GLO::CIAUSR.get().str(), warehouse, item.ARTICULO.str(), period_.year, period_.month});
    std::optional<double> lastStock;
    if (takes.size() > 1) {
      std::string& statement = usedUpTexts_[takes.size() - 1];
      if (statement.empty()) {
        statement = "UPDATE MVM SET CANTIDAD = $1" + std::string(kScope) +
                    " AND MVM.PROGRAMA <> $7 AND MVM.LOTE <> $8 AND MVM.LOTENROINTERNO IN (";
        for (std::size_t i = 0; i + 1 < takes.size(); ++i) statement += fmt::format("{}${}", i == 0 ? "" : ", ", i + 9);
        statement += ")";
      }
      std::vector<db::Value> usedUp = params;
      usedUp.emplace_back(clip(storedProgram()));
      usedUp.emplace_back(std::string(kOrigin));
      for (std::size_t i = 0; i + 1 < takes.size(); ++i) usedUp.emplace_back(clip(takes[i].lot));
      if (!clearUsedUpLots(*conn, statement, usedUp, item, warehouse, takes.back().lot, lastStock)) return false;
    }
    if (!lastStock) lastStock = lastLotStock(item, warehouse, takes.back().lot, reads, place, article);
    // The value goes as the text a literal would spell, so it is stored as
    // that literal was.
    params.front() = numberText(*lastStock);
    params.emplace_back(clip(takes.back().lot));
    static const std::string kLastLot =
        "UPDATE MVM SET CANTIDAD = $1" + std::string(kScope) + " AND MVM.LOTENROINTERNO = $7";
    if (const db::DbError failed = conn->execute(kLastLot, params); !failed.ok()) {
      return failWrite("ERROR AL ACTUALIZAR MVM ", failed);
    }
    return true;
  }

  // The request's delivered total and state; the pending test reads the
  // items as they stood before this run marks them.
  bool finishRequest() {
    qb40::Managers& access = qb40::managers();
    qb40::PAFRecord& request = qb40::buffers().PAF;
    request = request_;
    request.Q_T_APROBADA = request.Q_T_APROBADA + outcome_.delivered;
    if (request.Q_T_APROBADA >= request.Q_T_PEDIDA) {
      bool pending = false;
      for (const qb40::PAFDRecord& item : items_) pending = pending || clip(item.ESTADO.str()) == "2";
      request.TRAMITE = pending ? "5" : "2";
    }
    access.PAF.rememberRecord();
    if (access.PAF.update() != Level::Benign) return failWrite("ERROR AL ACTUALIZAR PAF ", access.PAF.lastError());
    request_ = request;
    return true;
  }

  // The posted items marked, their updates sent together; the request's
  // item numbers read back then show that each found its row, as a keyed
  // update checks.
  bool markItems() {
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    if (conn == nullptr) return fail("ERROR AL ACTUALIZAR PAFD ", error);
    db::TableManager& table = qb40::managers().PAFD;
    qb40::PAFDRecord& row = qb40::buffers().PAFD;
    const std::string statement = updateByKeySql(table.table());
    for (qb40::PAFDRecord* item : posted_) {
      item->Q_P_APROB_T = item->Q_P_APROB_T + item->Q_P_APROB_P;
      item->Q_P_APROB_P = 0;
      item->PER_TRA = period_.year + period_.month;
      item->F_TRANS = date_;
      item->ESTADO = "5";
      row = *item;
      table.rememberRecord();
      const db::DbError failed = conn->executeDeferred(statement, updateByKeyValues(table.table(), item));
      if (!failed.ok()) return fail("ERROR AL ACTUALIZAR PAFD ", failed);
    }
    const std::unique_ptr<db::Rows> rows =
        conn->read("SELECT ITEM_P FROM PAFD WHERE CNSPAF = $1", clippedTexts({cnspaf_}));
    std::set<std::string> numbers;
    while (rows->next()) numbers.insert(rows->text(0));
    if (!rows->error().ok()) return fail("ERROR AL ACTUALIZAR PAFD ", rows->error());
    for (const qb40::PAFDRecord* item : posted_) {
      if (numbers.count(clip(item->ITEM_P.str())) == 0) {
        return fail("ERROR AL ACTUALIZAR PAFD ", {db::Status::Error, "Registro no encontrado", "35", ""});
      }
    }
    return true;
  }

  std::string cnspaf_;
  qb40::TRARecord type_;
  const PostingProgress& progress_;
  YearMonth period_;
  Date date_;
  qb40::PAFRecord request_;
  std::vector<qb40::PAFDRecord> items_;
  std::vector<qb40::PAFDRecord*> posted_;
  int lastLoadRow_ = 0;
  std::string headerWarehouse_;
  std::int32_t headerNumber_ = 0;
  std::int32_t lineNumber_ = 0;
  // Rows the run reads again for many items and never writes.
  KeyedReads<qb40::BDGRecord> places_;
  KeyedReads<qb40::UNCRecord> unitPairs_;
  KeyedReads<qb40::DTSRecord> descriptions_;
  KeyedReads<qb40::LIVRecord> receipts_;
  std::map<std::size_t, std::string> loadRowTexts_;  // the load rows' insert by number of rows
  std::map<std::size_t, std::string> usedUpTexts_;   // the used-up lots' update by number of lots
  PostingArticles articles_;
  PostingStocks stocks_;
  // The item in hand read its own stocks, in the run.
  bool ownRead_ = false;
  LineBalances balances_;
  // A last lot's stock taken from its recomputation, not yet read.
  struct UnreadStock {
    qb40::PAFDRecord item;
    std::string warehouse;
    std::string lot;
    qb40::BDGRecord place;
    qb40::ARTRecord article;
  };
  std::optional<UnreadStock> unread_;
  // Progress of items whose lines wait in the queue.
  std::vector<std::pair<int, std::string>> heldProgress_;
  const ErrorsKept* kept_ = nullptr;
  // PostgreSQL: a failed write spoils the run's transaction (allOrNothing).
  bool writesSpoil_ = false;
  bool busy_ = false;
  std::string failure_;
  VehiclePostingOutcome outcome_;
};

}  // namespace

VehiclePostingOutcome ConfirmarSalidaVehiculo(const std::string& cnspaf, const qb40::TRARecord& type,
                                              const PostingProgress& progress) {
  return VehiclePosting(cnspaf, type, progress)();
}

}  // namespace velt1::dispatch
