// What the stock functions read and write in MVM and SAI: a balance
// combination, its periods, and the set-based statements over its indexed
// lines (MVMLLAVECMB) and balances (SAILLAVECMB). Values are bound.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/qb40/tables.h"
#include "platform/db/connection.h"

namespace velt1::drom::detail {

// A period as the six-character text of year and month, which orders
// periods: "202312" < "202401".
struct Period {
  std::string ano;
  std::string mes;
  std::string key() const { return ano + mes; }
  bool blank() const { return ano.empty() && mes.empty(); }
  friend bool operator==(const Period& a, const Period& b) { return a.key() == b.key(); }
  friend bool operator<(const Period& a, const Period& b) { return a.key() < b.key(); }
};

// The period of a year and month as callers pass them: clipped, a year of
// fewer digits filled with leading zeros, a month of one digit given its
// leading zero ("3" is "03").
Period periodOf(std::string_view year, std::string_view month);

// One balance combination: company, warehouse, item, the eight balance
// classifiers and the batch, each clipped as stored.
struct Combination {
  std::string company, warehouse, item;
  std::string sucursal, area, seccion, ubicacion, dpto, ccosto, grupo, subgrupo;
  std::string batch;
  friend bool operator==(const Combination&, const Combination&) = default;
};

// The upsert of balance rows into SAI, `values` its rows' placeholders
// ("(…), (…)") in the order of its columns.
std::string balanceUpsert(std::string_view values);

// The twelve parts of a combination as one text, each ended by a unit
// separator: the key of a combination's lock and of a batch's queue.
std::string combinationText(const Combination& c);

// The figures of one balance row.
struct Balance {
  Period period;
  double qInicial = 0;
  double exist = 0;
  double costoI = 0;
  double costo = 0;
  double end() const { return qInicial + exist; }
};

// The lines of one combination in one period, summed.
struct PeriodMoves {
  Period period;
  double entries = 0;    // Q_MVMES of the "DB" lines
  double exits = 0;      // Q_MVMES of the "CR" lines
  double entryCost = 0;  // COSTO_TOTAL of the "DB" lines
};

// Columns a new balance row takes from the line that caused it.
struct RowExtras {
  std::string grupoArt, subgrupoArt, proyecto;
};

// A statement with its bound values ($1, $2, … in the text). The texts are
// composed once per shape; a call only gathers its values.
struct Statement {
  std::string text;
  std::vector<db::Value> params;
};

// The reads of one recomputation, as sent (for checking their plans and
// timing them beside the engine).
// The sums of a period's lines that a recomputation reads: quantities in,
// quantities out, cost in.
inline constexpr std::string_view kLineSums =
    "SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE 0 END),"
    " SUM(CASE WHEN DB_CR = 'CR' THEN Q_MVMES ELSE 0 END),"
    " SUM(CASE WHEN DB_CR = 'DB' THEN COSTO_TOTAL ELSE 0 END)";

Statement previousStatement(const Combination& comb, const Period& before);
Statement movesStatement(const Combination& comb, const Period& from, bool onlyFrom);
Statement storedStatement(const Combination& comb, const Period& from, bool onlyFrom);
// The combination's rows from its last down, each with its figures and 1
// (column EARLIER) when it is earlier than `from`.
Statement latestFirstStatement(const Combination& comb, const Period& from);
// The combination's last few rows, latest first, each with its figures and
// 1 when it is earlier than `from` (the stored periods and the earlier row
// at once, when the walk reaches an earlier row).
Statement tailStatement(const Combination& comb, const Period& from);
// The stored periods from `from` on and the latest earlier row out of the
// rows of tailStatement; false when every row came from `from` on and more
// may follow (then both are read by themselves).
bool takeTail(db::Rows& rows, std::vector<Period>& periods, std::optional<Balance>& previous);
Statement consumptionStatement(const std::string& company, const std::string& warehouse, const std::string& item,
                               const Period& first, const Period& last, bool value);

// The combination fields a stock query holds to a value: the eight
// classifiers and the batch, in this order; a blank one holds nothing.
using HeldFields = std::array<std::string, 9>;
// The rows VEREXIST weighs: for each combination of the item whose held
// fields match, its row of the period or, without one, its latest earlier
// row carried into the period (numbered below 0), end stock 0 or not.
Statement stockStatement(const std::string& company, const std::string& warehouse, const std::string& item,
                         const Period& period, const HeldFields& held);

// A failed statement and the table it was about.
struct StoreFailure {
  std::string_view table;      // "MVM" or "SAI"
  std::string_view operation;  // "next" for a read, "update" for a write
  db::DbError error;
};
using StoreResult = std::optional<StoreFailure>;  // empty when all went well

// Reports a failure through the calling thread's error manager, when one is
// bound (it may end the procedure: roll back first).
void report(const StoreFailure& failure);

// This thread's connection; null, reported, when it cannot be opened.
db::Connection* connectionOrReport();

// The latest row of the combination before the period; nullopt when none.
StoreResult previousBalance(db::Connection& conn, const Combination& comb, const Period& before,
                            std::optional<Balance>& found);

// The combination's lines summed per period, from `from` on (or in `from`
// alone), in period order.
StoreResult periodMoves(db::Connection& conn, const Combination& comb, const Period& from, bool onlyFrom,
                        std::vector<PeriodMoves>& moves);

// The periods holding a balance row of the combination, from `from` on (or
// `from` alone), in order.
StoreResult storedPeriods(db::Connection& conn, const Combination& comb, const Period& from, bool onlyFrom,
                          std::vector<Period>& periods);

// Which reads a recomputation sends besides its lines summed per period.
struct CombinationReads {
  bool stored = true;    // the stored periods, as storedPeriods gives them
  bool previous = true;  // the earlier row, as previousBalance gives it
};

struct CombinationLock;

// The reads of one recomputation in one go: the lines summed per period, as
// periodMoves gives them, and those `wanted`; with `lock` not yet taken, the
// lock goes with them (a lock not granted fails as an update of SAI).
StoreResult readCombination(db::Connection& conn, const Combination& comb, const Period& from, bool onlyFrom,
                            const CombinationReads& wanted, std::optional<Balance>& previous,
                            std::vector<PeriodMoves>& moves, std::vector<Period>& periods,
                            CombinationLock* lock = nullptr);

// The rows of a read over SAI's columns (a short read, whole), as records.
StoreResult takeBalanceRows(db::Rows& rows, std::vector<qb40::SAIRecord>& found);

// Writes the balances: a row that exists is updated in its four figures, a
// missing one is inserted with the extras. Q_INICIALR and EXIST_R are
// written equal to Q_INICIAL and EXIST. `deferred`: the outcome may come
// with the level's commit (Connection::executeDeferred); else it is
// answered here.
StoreResult writeBalances(db::Connection& conn, const Combination& comb, const RowExtras& extras,
                          const std::vector<Balance>& balances, bool deferred = true);

// The sum of Q_MVMES (or of COSTO_TOTAL) of the exit lines of an item in a
// period range, both ends included.
StoreResult consumption(db::Connection& conn, const std::string& company, const std::string& warehouse,
                        const std::string& item, const Period& first, const Period& last, bool value,
                        double& sum);

}  // namespace velt1::drom::detail
