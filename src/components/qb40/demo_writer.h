// How the demonstration data is written: each row is added only when its key
// is not there yet, the rows added are counted, and the first failure stops
// the rest.
#pragma once

#include "components/qb40/database_setup.h"
#include "components/qb40/tables.h"
#include "platform/core/date_time.h"
#include "platform/db/connection.h"

namespace velt1::qb40::demo {

class DemoWriter {
 public:
  explicit DemoWriter(db::Connection& connection) : conn_(connection) {}

  // Answers whether the row was added (false when it was there, or after a failure).
  template <class Record>
  bool add(Record& record) {
    if (!error_.ok()) return false;
    bool inserted = false;
    error_ = insertIfMissing(conn_, tableOf<Record>(), &record, inserted);
    if (inserted) ++inserted_;
    return inserted;
  }

  void fail(db::DbError error) {
    if (error_.ok()) error_ = std::move(error);
  }
  void counted(int rows) { inserted_ += rows; }

  db::Connection& connection() { return conn_; }
  const db::DbError& error() const { return error_; }
  int inserted() const { return inserted_; }

 private:
  db::Connection& conn_;
  db::DbError error_;
  int inserted_ = 0;
};

// The companies and warehouses of the demonstration.
struct Warehouse {
  std::string_view company, code, description, costType;
};
inline constexpr Warehouse kWarehouses[] = {
    {"01", "01", "Bodega Principal", "P"},
    {"01", "02", "Bodega de Materias Primas", "P"},
    {"02", "01", "Bodega Central", "P"},
};
inline constexpr std::string_view kCompanyCodes[] = {"01", "02"};

// The classifiers a transaction type asks for (TRC, TRR, DTR and their
// values) and the item groupings (AAT, AAI).
void addClassifiers(DemoWriter& out);
void addGroupings(DemoWriter& out);

// Transactions of the month before `day` and of its month, for every
// warehouse that has none yet, with their balances computed by the stock
// functions.
void addMovements(DemoWriter& out, Date day);

}  // namespace velt1::qb40::demo
