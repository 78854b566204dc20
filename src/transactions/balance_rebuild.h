// The work of the balance rebuild (RptBalance): its scope from the globals,
// the statements' period tests, the progress of its passes, its trace lines,
// and its two modes. Both modes run inside the caller's database
// transaction; they answer how the run ended and never commit.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "components/drom/balance_batch.h"
#include "components/drom/recompute_together.h"
#include "components/qb40/tables.h"
#include "interfaces/drom.h"
#include "platform/ui/process_class.h"
#include "transactions/loaded_lines.h"

namespace velt1::transactions::balance {

// Company, warehouse, period and (one-item rebuild) item of a run, clipped,
// with the server's text concatenation operator.
struct Scope {
  std::string company;
  std::string warehouse;
  std::string year;
  std::string month;
  bool oneItem = false;
  std::string item;
  std::string concat;
};
Scope currentScope();

// The period before year/month by the month alone: "202401" gives "202312".
struct YearMonth {
  std::string year;
  std::string month;
};
YearMonth monthBefore(std::string_view year, std::string_view month);

// " SAI.ANO || SAI.MES >= '202403'": the year joined to the month, compared
// as text with the six-character period.
std::string periodTest(const Scope& scope, std::string_view table, std::string_view comparison,
                       std::string_view year, std::string_view month);
// " SAI.COMPANIA = … AND  SAI.BODEGA = … AND " and, for one item,
// " SAI.ARTICULO = … AND ".
std::string scopeConditions(const Scope& scope, std::string_view table);
// The MVM form of the same: "MVM.BODEGA = …" written without the blank.
std::string movementScope(const Scope& scope);
enum class Outcome { Done, Cancelled, Failed };

// A movement combination: item, the eight balance classifiers (the line's
// SUCURSAL standing for SUC_CIA) and the batch, clipped; the queues keep
// them in ascending order of these ten texts.
using MovementKey = std::array<std::string, 10>;
MovementKey movementKeyOf(const qb40::MVMRecord& line);

// Tells the first line of each movement combination from the others at the
// cost of one hash look-up: a period's lines come by the million.
class CombinationsSeen {
 public:
  bool firstTime(const qb40::MVMRecord& line);
  void clear() { seen_.clear(); }

 private:
  std::string key_;
  std::unordered_set<std::string> seen_;
};

// The header and line number of a combination's first movement in the
// order of the movement statement, with its period and the columns a new
// balance row takes from it.
struct FirstMovement {
  std::int32_t cnsmvi = 0;
  std::int32_t cns = 0;
  std::string ano, mes;
  std::string grupoArt, subgrupoArt, proyecto;
};
FirstMovement firstMovementOf(const qb40::MVMRecord& line);

// A movement combination whose first line could not be read again: listed
// in the report among the inconsistent items.
struct Inconsistency {
  std::string item;
  std::string reason;
};

// What a mode needs besides the scope: the progress window's process, the
// trace switch, and where the inconsistent items go.
class Run {
 public:
  Run(ui::ProcessClass& process, Scope scope, bool trace) : process_(process), scope_(std::move(scope)), trace_(trace) {}

  const Scope& scope() const { return scope_; }
  bool trace() const { return trace_; }
  std::uint8_t traceByte() const { return trace_ ? 1 : 0; }

  // A trace line, only with the trace switch on.
  void log(std::string_view line) const;

  // The progress window's texts and value for the pass.
  void show(std::string_view percentText, std::string_view userText, int value);
  // Counts one row or combination; every 100 the pending events go through.
  // false when the run was cancelled.
  bool step();
  // Whether the next step lets the events through: what is shown before it
  // is what the progress window repaints, so a pass over many rows shows
  // only then.
  bool yieldsNext() const { return sinceYield_ + 1 >= ui::ProcessClass::kYieldEvery; }

  // The stop of a failed statement: the reason kept for the run's failure.
  Outcome fail(std::string_view reason);
  const std::string& failure() const { return failure_; }

  std::vector<Inconsistency>& inconsistencies() { return inconsistencies_; }
  // Reads a combination's first movement again into the MVM buffer. One
  // that cannot be read is never dropped in silence: the item goes to the
  // log and among the inconsistent items, and false is answered.
  bool readFirstMovement(const MovementKey& key, const FirstMovement& first);

  drom::StockQueryGroup& group() { return drom::stockQueryGroup(); }

  // Whether the recomputations run in batches: without trace lines, which
  // follow each one, and where drom::batchable allows it.
  bool batching();
  // The MVM buffer as readFirstMovement leaves it, for what a
  // recomputation reads of it: the combination, the period, the extras.
  void firstLineInBuffer(const MovementKey& key, const FirstMovement& first);

 private:
  ui::ProcessClass& process_;
  Scope scope_;
  bool trace_;
  std::uint64_t sinceYield_ = 0;
  std::string failure_;
  std::vector<Inconsistency> inconsistencies_;
  std::optional<bool> batching_;
};

// The recomputations of a pass, in batches when the run allows it. Each is
// queued with the work it does alone; a batch that fails is run again one
// at a time, so that the failure, its message, the trace and the progress
// shown stop where they would have. A pass flushes before every yield, so
// a cancel finds every earlier recomputation run.
class BatchedPass {
 public:
  BatchedPass(Run& run, const drom::SaiQueue* preload);
  bool batched() const { return together_.has_value(); }
  Outcome add(drom::BatchedRecomputation work, std::function<Outcome()> alone);
  Outcome flush();
  // The end of one entry of the pass: the queue flushed before a progress
  // step, then the step; Done, the flush's failure, or Cancelled.
  Outcome step();

 private:
  Run& run_;
  std::optional<drom::RecomputeTogether<Outcome>> together_;
};

// The share done, as the thermometer shows it.
int shareDone(std::uint64_t done, std::uint64_t total);

// The full rebuild: balances of the period and every later one deleted, and
// each balance and movement combination recomputed from the period on.
Outcome RecalcularSaldosDesdePeriodo(Run& run);
// The rebuild of the one period: its balances deleted, the month before
// carried into it, its movement combinations recomputed in it alone.
Outcome RecalcularSaldosPorMovimiento(Run& run);

}  // namespace velt1::transactions::balance
