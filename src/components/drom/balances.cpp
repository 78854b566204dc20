// Stock on hand and period balances (SAI), derived from the lines (MVM).
//
// The rules:
// - A balance row is keyed by company, warehouse, year, month, item, the
//   eight balance classifiers (SUC_CIA, AREA, SECCION, UBICACION, DPTO,
//   CCOSTO, GRUPO, SUBGRUPO; a line's SUCURSAL is the row's SUC_CIA) and the
//   batch LOTENROINTERNO (blank for items without batches). A recomputation
//   works on one such combination exactly: a blank classifier is a value of
//   its own.
// - Q_INICIAL of a period is the end stock (Q_INICIAL + EXIST) of the
//   combination's latest earlier row, 0 without one; EXIST is the entries
//   ("DB") minus the exits ("CR") of the period. COSTO_I is that earlier
//   row's COSTO (its COSTO_I when COSTO is 0); COSTO is the weighted average
//   (Q_INICIAL * COSTO_I + entry COSTO_TOTAL) / (Q_INICIAL + entry Q_MVMES),
//   and COSTO_I when that divisor is 0 or less. One rule for every cost type.
// - Q_INICIALR and EXIST_R are kept equal to Q_INICIAL and EXIST by every
//   recomputation, and so by both rebuilds, and in every carried row: no
//   caller gives the second pair another meaning.
// - A period without a row of a combination reads as carried: the latest
//   earlier row seen in that period (period_balances.cpp builds that set
//   for VEREXIST and the stock lists).
// - VEREXIST answers the end stock in the period summed over the item's
//   combinations whose classifiers and batch equal the group's non-blank
//   fields (a cleared field does not narrow), each read as carried. The SAI
//   buffer receives the one matched combination's row (carried and not
//   written when the period has none), or a summary row: quantities summed,
//   COSTO averaged by end stock and COSTO_I by opening stock, counting only
//   stock above 0 (the plain average when there is none), so an exit's
//   cost is the average of what it draws on.
// - SALDOART, and SALDOARTAB with empty queues, recompute the combination of
//   the line in the MVM buffer from its period through the last period that
//   holds lines or balances of it, writing the first period always and every
//   later period that holds lines or a row; gaps stay empty, since a period
//   without a row reads as carried. A change (kind 2) recomputes the
//   combination before the change (from the group) and the one after it,
//   each from the earlier of the line's and the given period.
// - With preloaded queues (the rebuild of one period) only the given period
//   is written; the earlier row comes from LQSAI when it holds one of the
//   combination, else from the table. LQSAI is indexed by combination once
//   for each content it holds, so a rebuild stays linear in its
//   combinations. LQTRA, LQTRC and LQMVM are accepted and not read: the
//   lines carry their own DB_CR.
// - OCONSUMO (consumption.cpp) sums the exit lines of an item in a period
//   range.
// - Each recomputation is at most three statements over the indexed rows of
//   one combination (its earlier row, its lines summed per period, its
//   stored periods) and one upsert of the rows it computed, in the caller's
//   transaction when one is open (a nested level of it, or the caller's own
//   level while the caller holds RecomputeInCallersLevel), else in one of
//   its own; its combinations are locked for it (combination_lock.h), so
//   two recomputations of one combination never interleave. A failed read
//   or write rolls the recomputation back (in the caller's own level, the
//   caller does) and is reported through the thread's error manager.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/drom/balance_batch.h"
#include "components/drom/balance_rule.h"
#include "components/drom/balance_store.h"
#include "components/drom/combination_lock.h"
#include "components/drom/stock_read.h"
#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"

namespace velt1::drom {
namespace {

using detail::Balance;
using detail::Combination;
using detail::Period;
using detail::PeriodMoves;
using detail::RowExtras;
using detail::StoreFailure;
using detail::StoreResult;
using detail::connectionOrReport;
using detail::currentPeriod;
using detail::extrasOf;
using detail::lineCombination;
using detail::preloadedPrevious;
using detail::report;

constexpr std::chrono::milliseconds kLockTimeout{5000};

std::string company() { return clip(GLO::CIAUSR.get().str()); }

// The first that is not blank.
std::string firstOf(std::string_view a, std::string_view b) { return clip(a).empty() ? clip(b) : clip(a); }

// The period given, or the current one when it is blank.
Period periodOr(const Period& given, const Period& fallback) { return given.blank() ? fallback : given; }


Combination groupCombination(const StockQueryGroup& g, const std::string& companyCode, const std::string& warehouse,
                             const std::string& item) {
  return Combination{companyCode,
                     warehouse,
                     item,
                     clip(g.text(PCTO::SUCURSAL)),
                     clip(g.text(PCTO::AREA)),
                     clip(g.text(PCTO::SECCION)),
                     clip(g.text(PCTO::UBICACION)),
                     clip(g.text(PCTO::DPTO)),
                     clip(g.text(PCTO::CCOSTO)),
                     clip(g.text(PCTO::GRUPO)),
                     clip(g.text(PCTO::SUBGRUPO)),
                     clip(g.text(PCTO::LOTENROINTERNO))};
}

// The balance of a period from the one before it and the period's lines.
Balance nextBalance(const std::optional<Balance>& previous, const Period& period, const PeriodMoves& moves) {
  Balance b{period};
  if (previous) {
    b.qInicial = previous->end();
    b.costoI = previous->costo != 0 ? previous->costo : previous->costoI;
  }
  b.exist = moves.entries - moves.exits;
  const double divisor = b.qInicial + moves.entries;
  b.costo = divisor > 0 ? (b.qInicial * b.costoI + moves.entryCost) / divisor : b.costoI;
  return b;
}

// s without trailing blanks, as a view.
std::string_view clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The twelve texts of a combination joined, as the preload index keys them.
std::string combinationKey(std::initializer_list<std::string_view> texts) {
  std::string key;
  for (std::string_view text : texts) {
    key += clipped(text);
    key += '\x1f';
  }
  return key;
}

std::string keyOf(const Combination& c) {
  return combinationKey({c.company, c.warehouse, c.item, c.sucursal, c.area, c.seccion, c.ubicacion, c.dpto,
                         c.ccosto, c.grupo, c.subgrupo, c.batch});
}

std::string keyOf(const qb40::SAIRecord& r) {
  return combinationKey({r.COMPANIA, r.BODEGA, r.ARTICULO, r.SUC_CIA, r.AREA, r.SECCION, r.UBICACION, r.DPTO,
                         r.CCOSTO, r.GRUPO, r.SUBGRUPO, r.LOTENROINTERNO});
}

// The preloaded rows by combination, each combination's in period order
// (rows of one period in queue order); built again only when the queue's
// content changes.
class PreloadIndex {
 public:
  // The latest row of the combination before the period; nullopt when the
  // queue holds none.
  std::optional<Balance> latestBefore(const SaiQueue& queue, const Combination& comb, const Period& before) {
    if (version_ != queue.version()) build(queue);
    const auto found = rows_.find(keyOf(comb));
    if (found == rows_.end()) return std::nullopt;
    const std::vector<Balance>& rows = found->second;
    auto at = std::lower_bound(rows.begin(), rows.end(), before,
                               [](const Balance& b, const Period& p) { return b.period < p; });
    if (at == rows.begin()) return std::nullopt;
    --at;
    // The first row of that period in the queue, as a scan would find it.
    while (at != rows.begin() && std::prev(at)->period == at->period) --at;
    return *at;
  }

 private:
  void build(const SaiQueue& queue) {
    rows_.clear();
    for (const qb40::SAIRecord& r : queue) {
      rows_[keyOf(r)].push_back(
          Balance{detail::periodOf(r.ANO.str(), r.MES.str()), r.Q_INICIAL, r.EXIST, r.COSTO_I, r.COSTO});
    }
    for (auto& [key, rows] : rows_) {
      std::stable_sort(rows.begin(), rows.end(), [](const Balance& a, const Balance& b) { return a.period < b.period; });
    }
    version_ = queue.version();
  }

  std::optional<std::uint64_t> version_;
  std::unordered_map<std::string, std::vector<Balance>> rows_;
};


// Reads one combination and computes its rows from `from` (or in `from`
// alone); none for a combination that has neither an earlier row, nor
// lines, nor rows from the period on.
StoreResult computeRows(db::Connection& conn, const Combination& comb, const Period& from, const SaiQueue* preload,
                        detail::CombinationLock& lock, std::vector<Balance>& balances) {
  balances.clear();
  const bool onlyFrom = preload != nullptr;
  std::optional<Balance> previous;
  if (preload != nullptr) previous = preloadedPrevious(*preload, comb, from);
  std::vector<PeriodMoves> moves;
  std::vector<Period> periods;
  // One period alone is written in any case once an earlier row or a line
  // is known: its stored rows only decide whether anything is written.
  const detail::CombinationReads wanted{!onlyFrom, !previous};
  if (auto failed = detail::readCombination(conn, comb, from, onlyFrom, wanted, previous, moves, periods, &lock)) {
    return failed;
  }
  if (onlyFrom && !previous && moves.empty()) {
    if (auto failed = detail::storedPeriods(conn, comb, from, onlyFrom, periods)) return failed;
  }
  if (!previous && moves.empty() && periods.empty()) return std::nullopt;
  balances = detail::chainBalances(previous, from, std::move(periods), moves);
  return std::nullopt;
}

// How a recomputation runs: its combinations' lock, and whether its writes
// may be answered with its level's commit.
struct Step {
  detail::CombinationLock lock;
  bool deferred = true;
};

// Recomputes one combination and writes its rows.
StoreResult recompute(db::Connection& conn, const Combination& comb, const Period& from, const SaiQueue* preload,
                      const RowExtras& extras, Step& step, std::optional<Balance>* first = nullptr) {
  std::vector<Balance> balances;
  if (auto failed = computeRows(conn, comb, from, preload, step.lock, balances)) return failed;
  if (balances.empty()) return std::nullopt;
  if (first != nullptr) *first = balances.front();
  return detail::writeBalances(conn, comb, extras, balances, step.deferred);
}

// Holds of RecomputeInCallersLevel on this thread.
thread_local int callersLevelHolds = 0;

// The work's combinations locked when its reads did not take the lock.
StoreResult lockUntaken(db::Connection& conn, const detail::CombinationLock& lock) {
  if (lock.taken) return std::nullopt;
  if (const db::DbError locked = conn.lockKeys("SAI", lock.keys); !locked.ok()) {
    return StoreFailure{"SAI", "update", locked};
  }
  return std::nullopt;
}

// One recomputation of every combination in `work`, all or nothing: in the
// caller's transaction when one is open (as a nested level, or in the
// caller's own level while it holds RecomputeInCallersLevel), else in one
// of its own; its combinations locked to the end of the outermost
// transaction, the lock taken with the work's first reads.
template <class Work>
Level inTransaction(db::Connection& conn, std::initializer_list<const Combination*> combinations, Work work) {
  const int depth = conn.transactionDepth();
  if (depth > 0 && callersLevelHolds > 0) {
    Step step{detail::combinationLock(combinations), false};
    StoreResult failed = work(step);
    if (!failed) failed = lockUntaken(conn, step.lock);
    if (!failed) return Level::Benign;
    // The caller rolls its level back.
    report(*failed);
    return Level::Fatal;
  }
  static const std::vector<std::string> kLocked{"SAI"};
  const db::DbError begun = conn.begin(kLocked, kLockTimeout);
  if (!begun.ok()) {
    report({"SAI", "update", begun});
    return Level::Fatal;
  }
  Step step{detail::combinationLock(combinations)};
  StoreResult failed = work(step);
  if (!failed) failed = lockUntaken(conn, step.lock);
  if (!failed) {
    const db::DbError committed = conn.commit();
    if (committed.ok()) return Level::Benign;
    failed = StoreFailure{"SAI", "update", committed};
  }
  while (conn.transactionDepth() > depth) conn.rollback();
  // Reported after the rollback: the user may end the procedure from the
  // message, and nothing half-written may stay behind.
  report(*failed);
  return Level::Fatal;
}

// The average of the rows' costs weighted by their stock above 0; the plain
// average when none holds any.
template <class Cost, class Weight>
double weightedCost(const std::vector<qb40::SAIRecord>& rows, Cost cost, Weight weight) {
  double weights = 0;
  double weighted = 0;
  double plain = 0;
  for (const qb40::SAIRecord& r : rows) {
    const double w = std::max(0.0, weight(r));
    weights += w;
    weighted += w * cost(r);
    plain += cost(r);
  }
  if (weights > 0) return weighted / weights;
  return rows.empty() ? 0 : plain / static_cast<double>(rows.size());
}

// The summary of several combinations' rows into `row`, whose key is set.
void summarise(const std::vector<qb40::SAIRecord>& rows, qb40::SAIRecord& row) {
  for (const qb40::SAIRecord& r : rows) {
    row.Q_INICIAL += r.Q_INICIAL;
    row.EXIST += r.EXIST;
    row.Q_INICIALR += r.Q_INICIALR;
    row.EXIST_R += r.EXIST_R;
    row.Q_SAL_PEND += r.Q_SAL_PEND;
    row.Q_VIA += r.Q_VIA;
    row.Q_FINAL += r.Q_FINAL;
    row.Q_FINALR += r.Q_FINALR;
  }
  row.COSTO = weightedCost(rows, [](const qb40::SAIRecord& r) { return r.COSTO; },
                           [](const qb40::SAIRecord& r) { return r.Q_INICIAL + r.EXIST; });
  row.COSTO_I = weightedCost(rows, [](const qb40::SAIRecord& r) { return r.COSTO_I; },
                             [](const qb40::SAIRecord& r) { return r.Q_INICIAL; });
}

bool anyPreloaded(const TraQueue& tra, const TrcQueue& trc, const SaiQueue& sai, const MvmQueue& mvm) {
  return !tra.empty() || !trc.empty() || !sai.empty() || !mvm.empty();
}

}  // namespace

namespace detail {

RecomputeInCallersLevel::RecomputeInCallersLevel() { ++callersLevelHolds; }
RecomputeInCallersLevel::~RecomputeInCallersLevel() { --callersLevelHolds; }

Period currentPeriod() { return periodOf(GLO::ANO.get().str(), GLO::MES.get().str()); }

Combination lineCombination(const qb40::MVMRecord& line, const std::string& warehouse) {
  return Combination{firstOf(line.COMPANIA, company()), warehouse, clip(line.ARTICULO),
                     clip(line.SUCURSAL),  clip(line.AREA),       clip(line.SECCION),
                     clip(line.UBICACION), clip(line.DPTO),       clip(line.CCOSTO),
                     clip(line.GRUPO),     clip(line.SUBGRUPO),   clip(line.LOTENROINTERNO)};
}

RowExtras extrasOf(const qb40::MVMRecord& line) {
  return RowExtras{clip(line.GRUPOART), clip(line.SUBGRUPOART), clip(line.PROYECTO)};
}

std::optional<Balance> preloadedPrevious(const SaiQueue& rows, const Combination& comb, const Period& before) {
  thread_local PreloadIndex index;
  return index.latestBefore(rows, comb, before);
}

std::vector<Balance> chainBalances(const std::optional<Balance>& previous, const Period& from,
                                   std::vector<Period> periods, const std::vector<PeriodMoves>& moves) {
  periods.push_back(from);
  for (const PeriodMoves& m : moves) periods.push_back(m.period);
  std::sort(periods.begin(), periods.end());
  periods.erase(std::unique(periods.begin(), periods.end()), periods.end());

  std::vector<Balance> balances;
  auto move = moves.begin();
  for (const Period& period : periods) {
    PeriodMoves these{period};
    if (move != moves.end() && move->period == period) these = *move++;
    balances.push_back(nextBalance(balances.empty() ? previous : std::optional<Balance>(balances.back()), period,
                                   these));
  }
  return balances;
}

StockRead stockFilter(std::string_view warehouse, std::string_view item, std::string_view year,
                      std::string_view month, const StockQueryGroup& group) {
  return StockRead{company(),
                   firstOf(warehouse, GLO::BODEGA.get().str()),
                   clip(item),
                   periodOr(periodOf(year, month), currentPeriod()),
                   {clip(group.text(PCTO::SUCURSAL)), clip(group.text(PCTO::AREA)), clip(group.text(PCTO::SECCION)),
                    clip(group.text(PCTO::UBICACION)), clip(group.text(PCTO::DPTO)), clip(group.text(PCTO::CCOSTO)),
                    clip(group.text(PCTO::GRUPO)), clip(group.text(PCTO::SUBGRUPO)),
                    clip(group.text(PCTO::LOTENROINTERNO))},
                   {}};
}

StockRead stockRead(std::string_view warehouse, std::string_view item, std::string_view year, std::string_view month,
                    const StockQueryGroup& group) {
  StockRead read = stockFilter(warehouse, item, year, month, group);
  read.statement = stockStatement(read.company, read.warehouse, read.item, read.period, read.held);
  return read;
}

double takeStock(const StockRead& read, db::Rows& found) {
  qb40::buffers().SAI = qb40::SAIRecord{};
  std::vector<qb40::SAIRecord> rows;
  if (auto failed = takeBalanceRows(found, rows)) {
    report(*failed);
    return 0;
  }
  return takeStock(read, rows);
}

double takeStock(const StockRead& read, const std::vector<qb40::SAIRecord>& rows) {
  qb40::SAIRecord& row = qb40::buffers().SAI;
  row = qb40::SAIRecord{};
  if (rows.size() == 1) {
    row = rows.front();
    if (row.CNSSAI < 0) {
      row.CNSSAI = 0;  // carried: no row of the table
    } else {
      qb40::managers().SAI.rememberRecord();
    }
    return row.Q_INICIAL + row.EXIST;
  }
  row.COMPANIA = read.company;
  row.BODEGA = read.warehouse;
  row.ANO = read.period.ano;
  row.MES = read.period.mes;
  row.ARTICULO = read.item;
  row.SUC_CIA = read.held[0];
  row.AREA = read.held[1];
  row.SECCION = read.held[2];
  row.UBICACION = read.held[3];
  row.DPTO = read.held[4];
  row.CCOSTO = read.held[5];
  row.GRUPO = read.held[6];
  row.SUBGRUPO = read.held[7];
  row.LOTENROINTERNO = read.held[8];
  summarise(rows, row);
  return row.Q_INICIAL + row.EXIST;
}

}  // namespace detail

double VEREXIST(std::string_view warehouse, std::string_view item, std::string_view year, std::string_view month,
                StockQueryGroup& group, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {
  qb40::buffers().SAI = qb40::SAIRecord{};
  const detail::StockRead read = detail::stockRead(warehouse, item, year, month, group);
  db::Connection* conn = connectionOrReport();
  if (conn == nullptr) return 0;
  auto rows = conn->read(read.statement.text, read.statement.params);
  return detail::takeStock(read, *rows);
}

Level SALDOART(std::uint8_t, StockQueryGroup&, std::uint8_t) {
  db::Connection* conn = connectionOrReport();
  if (conn == nullptr) return Level::Fatal;
  const BatchedRecomputation w = lineRecomputation(qb40::buffers().MVM);
  return inTransaction(*conn, {&w.comb}, [&](Step& step) {
    return recompute(*conn, w.comb, w.from, nullptr, w.extras, step);
  });
}

namespace detail {

Level recomputeLine(std::optional<LineBalance>& written) {
  written.reset();
  db::Connection* conn = connectionOrReport();
  if (conn == nullptr) return Level::Fatal;
  const BatchedRecomputation w = lineRecomputation(qb40::buffers().MVM);
  std::optional<Balance> first;
  const Level level = inTransaction(*conn, {&w.comb}, [&](Step& step) {
    return recompute(*conn, w.comb, w.from, nullptr, w.extras, step, &first);
  });
  if (level == Level::Benign && first) written = LineBalance{w.comb, *first};
  return level;
}

Level recomputeLineInPlace(std::optional<LineBalance>& written) {
  written.reset();
  db::Connection* conn = connectionOrReport();
  if (conn == nullptr) return Level::Fatal;
  if (conn->dialect().kind() != db::EngineKind::Sqlite || conn->transactionDepth() == 0) return recomputeLine(written);
  const BatchedRecomputation w = lineRecomputation(qb40::buffers().MVM);
  CombinationLock lock = combinationLock({&w.comb});
  std::vector<Balance> balances;
  if (auto failed = computeRows(*conn, w.comb, w.from, nullptr, lock, balances)) {
    report(*failed);
    return Level::Fatal;
  }
  if (balances.empty()) return Level::Benign;
  // One row is one statement, which the engine undoes whole when it fails;
  // more rows are written in a level of their own.
  if (balances.size() > 1) {
    const Level level = inTransaction(*conn, {&w.comb}, [&](Step& step) {
      return writeBalances(*conn, w.comb, w.extras, balances, step.deferred);
    });
    if (level != Level::Benign) return level;
  } else if (StoreResult failed = writeBalances(*conn, w.comb, w.extras, balances)) {
    report(*failed);
    return Level::Fatal;
  }
  written = LineBalance{w.comb, balances.front()};
  return Level::Benign;
}

}  // namespace detail

Level SALDOARTAB(std::uint8_t kind, StockQueryGroup& group, TraQueue& LQTRA, TrcQueue& LQTRC, SaiQueue& LQSAI,
                 MvmQueue& LQMVM, std::uint8_t, std::string_view warehouse, std::string_view year,
                 std::string_view month) {
  const qb40::MVMRecord& line = qb40::buffers().MVM;
  db::Connection* conn = connectionOrReport();
  if (conn == nullptr) return Level::Fatal;

  const std::string bodega = firstOf(line.BODEGA, firstOf(warehouse, GLO::BODEGA.get().str()));
  const Period given = periodOr(detail::periodOf(year, month), currentPeriod());
  const Period linePeriod = periodOr(detail::periodOf(line.ANO.str(), line.MES.str()), given);
  const Combination after = lineCombination(line, bodega);
  const RowExtras extras = extrasOf(line);

  if (anyPreloaded(LQTRA, LQTRC, LQSAI, LQMVM)) {
    return inTransaction(*conn, {&after},
                         [&](Step& step) { return recompute(*conn, after, given, &LQSAI, extras, step); });
  }
  const Period from = kind == 2 ? std::min(linePeriod, given) : linePeriod;
  const std::string beforeItem = clip(group.text(PCTO::ARTICULO));
  const bool withBefore = kind == 2 && !beforeItem.empty();
  const Combination before = groupCombination(group, after.company, bodega, beforeItem);
  return inTransaction(*conn, {withBefore ? &before : &after, &after}, [&](Step& step) -> StoreResult {
    if (withBefore && !(before == after)) {
      if (auto failed = recompute(*conn, before, from, nullptr, extras, step)) return failed;
    }
    return recompute(*conn, after, from, nullptr, extras, step);
  });
}

BatchedRecomputation periodRecomputation(const qb40::MVMRecord& line, std::string_view warehouse,
                                         std::string_view year, std::string_view month) {
  const std::string bodega = firstOf(line.BODEGA, firstOf(warehouse, GLO::BODEGA.get().str()));
  const Period given = periodOr(detail::periodOf(year, month), currentPeriod());
  return BatchedRecomputation{lineCombination(line, bodega), given, extrasOf(line)};
}

BatchedRecomputation lineRecomputation(const qb40::MVMRecord& line) {
  const Combination comb = lineCombination(line, firstOf(line.BODEGA, GLO::BODEGA.get().str()));
  const Period from = periodOr(detail::periodOf(line.ANO.str(), line.MES.str()), currentPeriod());
  return BatchedRecomputation{comb, from, extrasOf(line)};
}

}  // namespace velt1::drom
