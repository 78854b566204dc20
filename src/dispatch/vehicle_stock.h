// What the vehicle dispatch browse, its quantity form and its posting read
// alike for one request item, so that the stock each shows or tests is the
// stock the posted line draws on: the delivering warehouse, the item and its
// unit factor in it, today's period, and the balance combination the line is
// booked on (the warehouse's location, the item's group and subgroup, the
// request item's other classifiers, and the lot).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/drom/stock_read.h"
#include "components/qb40/tables.h"
#include "frame/item_article.h"
#include "interfaces/drom.h"
#include "platform/db/connection.h"

namespace velt1::dispatch {

using frame::deliveringWarehouse;
using frame::readArticle;

// Year (four digits) and month (two digits) of today.
struct YearMonth {
  std::string year;
  std::string month;
};
YearMonth todayPeriod();

// Keyed read into the thread's buffer; a row not found leaves the buffer
// cleared and answers false.
bool readWarehouse(std::string_view warehouse);
// The rows a confirmation window shows for the item in the PAFD buffer: the
// warehouse, the transaction GLO:TRANS_F and the article, each read in
// `warehouse`; a missing one gets its "… No Encontrada" description and the
// answer is false.
bool readConfirmationRows(std::string_view warehouse);
// UNC:FACTOR of the item's warehouse unit and the commercial unit; 0 when
// the unit pair is missing.
double readFactor(std::string_view warehouse, std::string_view unit, std::string_view commercialUnit);

// The quantity of the line: factor times the quantity typed, rounded to
// whole warehouse units.
double lineQuantity(double factor, double quantity);

// The group of the line's combination, with `lot` as its lot (blank: every
// lot of the combination counts). Reads the BDG and ART buffers as they
// stand, or the rows given.
void fillLineGroup(drom::StockQueryGroup& group, const qb40::PAFDRecord& item, std::string_view lot);
void fillLineGroup(drom::StockQueryGroup& group, const qb40::PAFDRecord& item, std::string_view lot,
                   const qb40::BDGRecord& place, const qb40::ARTRecord& article);

// Stock of the item's combination in today's period summed over its lots,
// with the warehouse and article rows already in the buffers.
double itemStock(const qb40::PAFDRecord& item, std::string_view warehouse);
// Stock of one lot of the item's combination in today's period.
double lotStock(const qb40::PAFDRecord& item, std::string_view warehouse, std::string_view lot);

// The unit cost of the balance row the last stock query left: COSTO when
// above 0, else COSTO_I.
double balanceCost();

// The article's lots in the warehouse, lowest first: the read, to be sent
// alone (readLots) or with others, and its rows taken into `lots`, the ARTL
// buffer left at the last lot. Answers the read's failure, `lots` then
// holding those read before it.
struct LotsRead {
  std::vector<db::Value> params;
  db::Read read() const;
};
LotsRead lotsRead(std::string_view warehouse, std::string_view article);
// Each lot's row is read into `row`, which the caller then puts in the
// buffer (see leaveLot).
db::DbError takeLots(db::Rows& rows, std::vector<std::string>& lots, qb40::ARTLRecord& row);
db::DbError readLots(std::string_view warehouse, std::string_view article, std::vector<std::string>& lots);
// The ARTL buffer at `last`, remembered, as reading the lots leaves it.
void leaveLot(const qb40::ARTLRecord& last);

// The stocks of the item's lots from one read of its combination's rows of
// every lot: stock(lot) answers as lotStock, leaving the SAI buffer and the
// stock query group as it does, a failed read reported for each lot asked.
// The warehouse and article rows are in the buffers when it is made.
class LotStocks {
 public:
  LotStocks(const qb40::PAFDRecord& item, std::string_view warehouse);
  // Made with the warehouse and article rows given, the buffers untouched.
  LotStocks(const qb40::PAFDRecord& item, std::string_view warehouse, const qb40::BDGRecord& place,
            const qb40::ARTRecord& article);
  db::Read read() const { return {all_.statement.text, all_.statement.params}; }
  void take(db::Rows& rows);
  double stock(std::string_view lot) const;
  // What stock(lot) would answer once `written` is in the table, without
  // reading it again: the written end stock, when this read found one row of
  // the lot and it is of the written combination and period, so that row
  // alone matches the lot's query afterwards. Empty otherwise.
  std::optional<double> stockAfter(std::string_view lot, const drom::detail::LineBalance& written) const;

 private:
  const qb40::PAFDRecord& item_;
  std::string warehouse_;
  YearMonth period_;
  drom::detail::StockRead all_;
  std::vector<qb40::SAIRecord> rows_;
  db::DbError failed_;
};

}  // namespace velt1::dispatch
