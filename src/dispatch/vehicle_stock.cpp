/*
 * Works out the stock, unit factor and unit cost behind one request item, by keyed reads into the
 * thread's qb40 buffers and by balance queries filtered through a stock query group. readWarehouse
 * and readArticle have to run first, because the shorter fillLineGroup takes the location, group
 * and subgroup from the BDG and ART buffers as they stand. lotStock sends a query for each lot
 * asked; LotStocks reads the rows of every lot once and then answers from memory, refilling the
 * same thread group.
 */
#include "dispatch/vehicle_stock.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>

#include "components/drom/balance_store.h"
#include "dispatch/dispatch_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/db/database.h"

namespace velt1::dispatch {

// Both parts are zero-padded text: a day in March 2024 gives "2024" and "03".
YearMonth todayPeriod() {
  const Date now = today();
  return {fmt::format("{:04}", yearOf(now)), fmt::format("{:02}", monthOf(now))};
}

// The key goes into a blank record, so no field of the row read before is left beside it.
bool readWarehouse(std::string_view warehouse) {
  qb40::BDGRecord& row = qb40::buffers().BDG;
  row = qb40::BDGRecord{};
  row.COMPANIA = GLO::CIAUSR.get().str();
  row.BODEGA = std::string(warehouse);
  if (qb40::managers().BDG.tryFetch("BDGLLAVE") == Level::Benign) return true;
  // Removes the key values set for the fetch, which would otherwise look like a row that was
  // found.
  row = qb40::BDGRecord{};
  return false;
}

// A miss does not end the routine: the remaining rows are still read, so the window can show every
// description. The PAFD buffer and GLO:TRANS_F must be set beforehand, as the article code and the
// transaction key come from them.
bool readConfirmationRows(std::string_view warehouse) {
  qb40::Buffers& b = qb40::buffers();
  bool found = readWarehouse(warehouse);
  if (!found) b.BDG.DESCRIPCION = "Bodega No Encontrada";
  b.TRA = qb40::TRARecord{};
  b.TRA.COMPANIA = GLO::CIAUSR.get().str();
  b.TRA.TRANS = GLO::TRANS_F.str();
  if (qb40::managers().TRA.tryFetch("TRALLAVE") != Level::Benign) {
    b.TRA = qb40::TRARecord{};
    b.TRA.DESCRIPCION = "Transaccion No Encontrada";
    found = false;
  }
  if (!readArticle(warehouse, b.PAFD.ARTICULO.str())) {
    b.ART.DESCRIPCION = "Articulo No Encontrada";
    found = false;
  }
  return found;
}

// The 0 for a missing pair carries on into lineQuantity, which then gives 0 whatever quantity was
// typed.
double readFactor(std::string_view warehouse, std::string_view unit, std::string_view commercialUnit) {
  qb40::UNCRecord& row = qb40::buffers().UNC;
  row = qb40::UNCRecord{};
  row.COMPANIA = GLO::CIAUSR.get().str();
  row.BODEGA = std::string(warehouse);
  row.UND = std::string(unit);
  row.UNDCIAL = std::string(commercialUnit);
  if (qb40::managers().UNC.tryFetch("UNCLLAVE") == Level::Benign) return row.FACTOR;
  row = qb40::UNCRecord{};
  return 0;
}

// Halves round away from zero: factor 2.5 times 3 is 7.5 and gives 8, and -7.5 gives -8.
double lineQuantity(double factor, double quantity) { return std::round(factor * quantity); }

void fillLineGroup(drom::StockQueryGroup& group, const qb40::PAFDRecord& item, std::string_view lot) {
  const qb40::Buffers& b = qb40::buffers();
  fillLineGroup(group, item, lot, b.BDG, b.ART);
}

void fillLineGroup(drom::StockQueryGroup& group, const qb40::PAFDRecord& item, std::string_view lot,
                   const qb40::BDGRecord& place, const qb40::ARTRecord& article) {
  // The group may be the thread's shared one, so values of the previous query are cleared before
  // the new ones are set.
  group.clear();
  group.setText(drom::PCTO::UBICACION, place.UBICACION.str());
  group.setText(drom::PCTO::GRUPO, article.GRUPOART.str());
  group.setText(drom::PCTO::SUBGRUPO, article.SUBGRUPOART.str());
  group.setText(drom::PCTO::CCOSTO, item.CCOSTO.str());
  group.setText(drom::PCTO::AREA, item.AREA.str());
  group.setText(drom::PCTO::DPTO, item.DPTO.str());
  group.setText(drom::PCTO::SECCION, item.SECCION.str());
  group.setText(drom::PCTO::SUCURSAL, item.SUCURSAL.str());
  group.setText(drom::PCTO::LOTENROINTERNO, lot);
}

// BDG and ART are used here but not fetched, so they must already belong to this warehouse and
// article.
double lotStock(const qb40::PAFDRecord& item, std::string_view warehouse, std::string_view lot) {
  drom::StockQueryGroup& group = drom::stockQueryGroup();
  fillLineGroup(group, item, lot);
  const YearMonth period = todayPeriod();
  return drom::VEREXIST(warehouse, item.ARTICULO.str(), period.year, period.month, group);
}

double itemStock(const qb40::PAFDRecord& item, std::string_view warehouse) { return lotStock(item, warehouse, ""); }

namespace {

constexpr std::string_view kLots =
    "SELECT * FROM ARTL WHERE ARTL.COMPANIA = $1 AND ARTL.BODEGA = $2 AND ARTL.ARTICULO = $3"
    " ORDER BY ARTL.LOTENROINTERNO";

// What the lot's stock query weighs its rows by, the group filled as it
// fills it.
drom::detail::StockRead lotFilterOf(const qb40::PAFDRecord& item, std::string_view warehouse,
                                    const YearMonth& period, std::string_view lot, drom::StockQueryGroup& group) {
  fillLineGroup(group, item, lot);
  return drom::detail::stockFilter(warehouse, item.ARTICULO.str(), period.year, period.month, group);
}

// The read of every lot's rows, made aside from the thread's stock query
// group, which only the lots asked for fill.
drom::detail::StockRead everyLotRead(const qb40::PAFDRecord& item, std::string_view warehouse,
                                     const YearMonth& period, const qb40::BDGRecord& place,
                                     const qb40::ARTRecord& article) {
  drom::StockQueryGroup group{};
  fillLineGroup(group, item, "", place, article);
  return drom::detail::stockRead(warehouse, item.ARTICULO.str(), period.year, period.month, group);
}

}  // namespace

db::Read LotsRead::read() const { return {kLots, params}; }

// The values are added in the order of $1, $2 and $3 in kLots: company, warehouse, article.
LotsRead lotsRead(std::string_view warehouse, std::string_view article) {
  LotsRead read;
  for (std::string_view value : {std::string_view(GLO::CIAUSR.get().str()), warehouse, article}) {
    read.params.emplace_back(clip(value));
  }
  return read;
}

// Each row overwrites `row`, so after the loop it holds the last one read, the highest lot in the
// query's order. The loop ends alike at the last row and at a failure; only rows.error() tells
// them apart.
db::DbError takeLots(db::Rows& rows, std::vector<std::string>& lots, qb40::ARTLRecord& row) {
  const db::TableDef& table = qb40::managers().ARTL.table();
  while (rows.next()) {
    table.readRecord(&row, rows);
    lots.push_back(clip(row.LOTENROINTERNO.str()));
  }
  return rows.error();
}

void leaveLot(const qb40::ARTLRecord& last) {
  qb40::buffers().ARTL = last;
  qb40::managers().ARTL.rememberRecord();
}

db::DbError readLots(std::string_view warehouse, std::string_view article, std::vector<std::string>& lots) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) return error;
  const LotsRead read = lotsRead(warehouse, article);
  const std::unique_ptr<db::Rows> rows = conn->read(kLots, read.params);
  // `lots` may already hold entries of the caller, so growth rather than a non-empty list shows
  // that a row was read. Without one the ARTL buffer stays as it was.
  const std::size_t before = lots.size();
  qb40::ARTLRecord last;
  const db::DbError failed = takeLots(*rows, lots, last);
  if (lots.size() > before) leaveLot(last);
  return failed;
}

LotStocks::LotStocks(const qb40::PAFDRecord& item, std::string_view warehouse)
    : LotStocks(item, warehouse, qb40::buffers().BDG, qb40::buffers().ART) {}

// item_ is a reference, so the item must outlive this object. period_ is declared before all_ and
// is therefore ready when all_ is built from it; every later lot uses that same month.
LotStocks::LotStocks(const qb40::PAFDRecord& item, std::string_view warehouse, const qb40::BDGRecord& place,
                     const qb40::ARTRecord& article)
    : item_(item),
      warehouse_(warehouse),
      period_(todayPeriod()),
      all_(everyLotRead(item, warehouse, period_, place, article)) {}

void LotStocks::take(db::Rows& rows) {
  if (auto failed = drom::detail::takeBalanceRows(rows, rows_)) failed_ = failed->error;
}

double LotStocks::stock(std::string_view lot) const {
  const drom::detail::StockRead read = lotFilterOf(item_, warehouse_, period_, lot, drom::stockQueryGroup());
  if (!failed_.ok()) {
    // Cleared so that balanceCost does not pick up the cost of a lot asked for earlier.
    qb40::buffers().SAI = qb40::SAIRecord{};
    drom::detail::report({"SAI", "next", failed_});
    return 0;
  }
  // The last held value is the lot as the query compares it; when it is empty no lot is singled
  // out and all rows count.
  const std::string& held = read.held.back();
  if (held.empty()) return drom::detail::takeStock(read, rows_);
  std::vector<qb40::SAIRecord> matched;
  for (const qb40::SAIRecord& row : rows_) {
    if (row.LOTENROINTERNO.str() == held) matched.push_back(row);
  }
  return drom::detail::takeStock(read, matched);
}

namespace {

// The row's fields are clipped and the combination's are not, so the latter must arrive without
// trailing blanks. One differing field is enough to make it another balance row.
bool sameCombination(const qb40::SAIRecord& row, const drom::detail::Combination& c) {
  return clip(row.COMPANIA.str()) == c.company && clip(row.BODEGA.str()) == c.warehouse &&
         clip(row.ARTICULO.str()) == c.item && clip(row.SUC_CIA.str()) == c.sucursal &&
         clip(row.AREA.str()) == c.area && clip(row.SECCION.str()) == c.seccion &&
         clip(row.UBICACION.str()) == c.ubicacion && clip(row.DPTO.str()) == c.dpto &&
         clip(row.CCOSTO.str()) == c.ccosto && clip(row.GRUPO.str()) == c.grupo &&
         clip(row.SUBGRUPO.str()) == c.subgrupo && clip(row.LOTENROINTERNO.str()) == c.batch;
}

}  // namespace

// With rows for lots A, A and B, lot A gives no answer, since its stock is a sum of two rows,
// while B gives the written end stock if its row has the written combination.
std::optional<double> LotStocks::stockAfter(std::string_view lot, const drom::detail::LineBalance& written) const {
  if (!failed_.ok() || !(written.balance.period == all_.period)) return std::nullopt;
  // The lot as the lot's query holds it.
  drom::StockQueryGroup group{};
  group.setText(drom::PCTO::LOTENROINTERNO, lot);
  const std::string held = clip(group.text(drom::PCTO::LOTENROINTERNO));
  const qb40::SAIRecord* only = nullptr;
  for (const qb40::SAIRecord& row : rows_) {
    if (!held.empty() && row.LOTENROINTERNO.str() != held) continue;
    if (only != nullptr) return std::nullopt;
    only = &row;
  }
  // With no row, or one of another combination, the written balance would not be the lot's single
  // row, so the caller has to read again.
  if (only == nullptr || !sameCombination(*only, written.combination)) return std::nullopt;
  return written.balance.end();
}

// A negative COSTO falls back to COSTO_I just as 0 does. Call it before the next stock query
// replaces the SAI buffer.
double balanceCost() {
  const qb40::SAIRecord& row = qb40::buffers().SAI;
  return row.COSTO > 0 ? row.COSTO : row.COSTO_I;
}

}  // namespace velt1::dispatch
