// Stock on hand and period balances (SAI), derived from the lines (MVM).
//
// The rules:
// - A balance row is keyed by company, warehouse, year, month, item, the
//   eight balance classifiers (SUC_CIA, AREA, SECCION, UBICACION, DPTO,
//   CCOSTO, GRUPO, SUBGRUPO; a line's SUCURSAL is the row's SUC_CIA) and the
//   batch LOTENROINTERNO (blank for items without batches). The group selects
//   one such combination exactly: a blank classifier matches a blank one.
// - Q_INICIAL of a period is the end stock (Q_INICIAL + EXIST) of the
//   combination's latest earlier row, 0 without one; EXIST is the entries
//   ("DB") minus the exits ("CR") of the period. COSTO_I is that earlier
//   row's COSTO (its COSTO_I when COSTO is 0); COSTO is the weighted average
//   (Q_INICIAL * COSTO_I + entry COSTO_TOTAL) / (Q_INICIAL + entry Q_MVMES),
//   and COSTO_I when that divisor is 0 or less. One rule for every cost type.
// - VEREXIST answers the end stock of the combination in the period; with no
//   row of that period, the end stock of the latest earlier row, leaving a
//   carried row (those figures, not written) in the SAI buffer.
// - SALDOART, and SALDOARTAB with empty queues, recompute the combination of
//   the line in the MVM buffer from its period through the last period that
//   holds lines or balances of it, writing the first period always and every
//   later period that holds lines or a row; gaps stay empty, since a period
//   without a row reads as carried. A change (kind 2) recomputes the
//   combination before the change (from the group) and the one after it,
//   each from the earlier of the line's and the given period.
// - With preloaded queues (the rebuild of one period) only the given period
//   is written; the earlier row comes from LQSAI when it holds one of the
//   combination, else from the table. LQTRA, LQTRC and LQMVM are accepted
//   and not read: the lines carry their own DB_CR.
// - OCONSUMO (consumption.cpp) sums the exit lines of an item in a period
//   range.
// - Each recomputation is three statements over the indexed rows of one
//   combination (its earlier row, its lines summed per period, its stored
//   periods) and one upsert of the rows it computed, in the caller's
//   transaction when one is open, else in one of its own; SAI is locked for
//   it, so two recomputations of one combination never interleave. A failed
//   read or write rolls the recomputation back and is reported through the
//   thread's error manager.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "components/drom/balance_store.h"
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
using detail::report;

constexpr std::chrono::milliseconds kLockTimeout{5000};

std::string company() { return clip(GLO::CIAUSR.get().str()); }

// The first that is not blank.
std::string firstOf(std::string_view a, std::string_view b) { return clip(a).empty() ? clip(b) : clip(a); }

Period currentPeriod() { return detail::periodOf(GLO::ANO.get().str(), GLO::MES.get().str()); }

// The period given, or the current one when it is blank.
Period periodOr(const Period& given, const Period& fallback) { return given.blank() ? fallback : given; }

Combination lineCombination(const qb40::MVMRecord& line, const std::string& warehouse) {
  return Combination{firstOf(line.COMPANIA, company()), warehouse, clip(line.ARTICULO),
                     clip(line.SUCURSAL),  clip(line.AREA),       clip(line.SECCION),
                     clip(line.UBICACION), clip(line.DPTO),       clip(line.CCOSTO),
                     clip(line.GRUPO),     clip(line.SUBGRUPO),   clip(line.LOTENROINTERNO)};
}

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

// s without trailing blanks, as a view: the preload scan allocates nothing
// for the rows it passes over.
std::string_view clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool rowIsOf(const qb40::SAIRecord& r, const Combination& comb) {
  return clipped(r.ARTICULO) == comb.item && clipped(r.COMPANIA) == comb.company &&
         clipped(r.BODEGA) == comb.warehouse && clipped(r.SUC_CIA) == comb.sucursal &&
         clipped(r.AREA) == comb.area && clipped(r.SECCION) == comb.seccion &&
         clipped(r.UBICACION) == comb.ubicacion && clipped(r.DPTO) == comb.dpto &&
         clipped(r.CCOSTO) == comb.ccosto && clipped(r.GRUPO) == comb.grupo &&
         clipped(r.SUBGRUPO) == comb.subgrupo && clipped(r.LOTENROINTERNO) == comb.batch;
}

// The latest row of the combination before the period among the preloaded
// rows; nullopt when the queue holds none.
std::optional<Balance> preloadedPrevious(const SaiQueue& rows, const Combination& comb, const Period& before) {
  std::optional<Balance> found;
  for (std::size_t i = 0; i < rows.records(); ++i) {
    const qb40::SAIRecord& r = rows[i];
    if (!rowIsOf(r, comb)) continue;
    const Period period = detail::periodOf(r.ANO.str(), r.MES.str());
    if (!(period < before) || (found && !(found->period < period))) continue;
    found = Balance{period, r.Q_INICIAL, r.EXIST, r.COSTO_I, r.COSTO};
  }
  return found;
}

// Recomputes one combination from `from` (or in `from` alone) and writes
// the rows. Nothing is written for a combination that has neither an
// earlier row, nor lines, nor rows from the period on.
StoreResult recompute(db::Connection& conn, const Combination& comb, const Period& from, const SaiQueue* preload,
                      const RowExtras& extras) {
  const bool onlyFrom = preload != nullptr;
  std::optional<Balance> previous;
  if (preload != nullptr) previous = preloadedPrevious(*preload, comb, from);
  std::vector<PeriodMoves> moves;
  std::vector<Period> periods;
  if (auto failed = detail::readCombination(conn, comb, from, onlyFrom, !previous, previous, moves, periods)) {
    return failed;
  }
  if (!previous && moves.empty() && periods.empty()) return std::nullopt;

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
  return detail::writeBalances(conn, comb, extras, balances);
}

// One recomputation of every combination in `work`, all or nothing: in the
// caller's transaction when one is open (as a nested level), else in one of
// its own; SAI locked for its length.
template <class Work>
Level inTransaction(db::Connection& conn, Work work) {
  const int depth = conn.transactionDepth();
  static const std::vector<std::string> kLocked{"SAI"};
  const db::DbError begun = conn.begin(kLocked, kLockTimeout);
  if (!begun.ok()) {
    report({"SAI", "update", begun});
    return Level::Fatal;
  }
  StoreResult failed = work();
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

RowExtras extrasOf(const qb40::MVMRecord& line) {
  return RowExtras{clip(line.GRUPOART), clip(line.SUBGRUPOART), clip(line.PROYECTO)};
}

bool anyPreloaded(const TraQueue& tra, const TrcQueue& trc, const SaiQueue& sai, const MvmQueue& mvm) {
  return !tra.empty() || !trc.empty() || !sai.empty() || !mvm.empty();
}

}  // namespace

double VEREXIST(std::string_view warehouse, std::string_view item, std::string_view year, std::string_view month,
                StockQueryGroup& group, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {
  qb40::SAIRecord& row = qb40::buffers().SAI;
  row = qb40::SAIRecord{};
  const Combination comb =
      groupCombination(group, company(), firstOf(warehouse, GLO::BODEGA.get().str()), clip(item));
  const Period period = periodOr(detail::periodOf(year, month), currentPeriod());
  db::Connection* conn = connectionOrReport();
  if (conn == nullptr) return 0;

  bool found = false;
  StoreResult failed = detail::readBalanceRow(*conn, comb, period, row, found);
  std::optional<Balance> previous;
  if (!failed && !found) failed = detail::previousBalance(*conn, comb, period, previous);
  if (failed) {
    row = qb40::SAIRecord{};
    report(*failed);
    return 0;
  }
  if (found) {
    qb40::managers().SAI.rememberRecord();
    return row.Q_INICIAL + row.EXIST;
  }

  // The carried row: the combination's key in the period asked for, with
  // the figures that period would have without lines.
  row.COMPANIA = comb.company;
  row.BODEGA = comb.warehouse;
  row.ANO = period.ano;
  row.MES = period.mes;
  row.ARTICULO = comb.item;
  row.SUC_CIA = comb.sucursal;
  row.AREA = comb.area;
  row.SECCION = comb.seccion;
  row.UBICACION = comb.ubicacion;
  row.DPTO = comb.dpto;
  row.CCOSTO = comb.ccosto;
  row.GRUPO = comb.grupo;
  row.SUBGRUPO = comb.subgrupo;
  row.LOTENROINTERNO = comb.batch;
  if (!previous) return 0;
  const Balance carried = nextBalance(previous, period, PeriodMoves{period});
  row.Q_INICIAL = carried.qInicial;
  row.EXIST = carried.exist;
  row.COSTO_I = carried.costoI;
  row.COSTO = carried.costo;
  return carried.end();
}

Level SALDOART(std::uint8_t, StockQueryGroup&, std::uint8_t) {
  const qb40::MVMRecord& line = qb40::buffers().MVM;
  db::Connection* conn = connectionOrReport();
  if (conn == nullptr) return Level::Fatal;
  const Combination comb = lineCombination(line, firstOf(line.BODEGA, GLO::BODEGA.get().str()));
  const Period from = periodOr(detail::periodOf(line.ANO.str(), line.MES.str()), currentPeriod());
  return inTransaction(*conn, [&] { return recompute(*conn, comb, from, nullptr, extrasOf(line)); });
}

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
    return inTransaction(*conn, [&] { return recompute(*conn, after, given, &LQSAI, extras); });
  }
  const Period from = kind == 2 ? std::min(linePeriod, given) : linePeriod;
  const std::string beforeItem = clip(group.text(PCTO::ARTICULO));
  const bool withBefore = kind == 2 && !beforeItem.empty();
  const Combination before = groupCombination(group, after.company, bodega, beforeItem);
  return inTransaction(*conn, [&]() -> StoreResult {
    if (withBefore && !(before == after)) {
      if (auto failed = recompute(*conn, before, from, nullptr, extras)) return failed;
    }
    return recompute(*conn, after, from, nullptr, extras);
  });
}

}  // namespace velt1::drom
