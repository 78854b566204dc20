/*
 * Rebuilds the stored SAI balances of a company's warehouse, or of one item in it, from a period
 * on, and holds helpers that the rebuild of a single period shares. The full rebuild notes the
 * combinations of the last earlier period with balances, deletes from the period on, loads the
 * movements, recomputes their combinations from the first line of each, and carries forward the
 * noted combinations that had no movements. The MVM buffer is the hand-over point: a combination
 * is placed there before its recomputation is asked for. Run keeps the scope, the progress, the
 * failure text and the choice between batched work and one at a time.
 */
#include "transactions/balance_rebuild.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "components/drom/range_moves.h"
#include "components/drom/rebuild_emptiness.h"
#include "frame/activity_log.h"
#include "frame/library.h"
#include "frame/library_globals.h"
#include "frame/sql_conventions.h"
#include "interfaces/qb40.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/ui/error_class.h"

namespace velt1::transactions::balance {

// Copies the globals once, without trailing blanks, so that the statements of a rebuild are built
// from the same values. concat is the text that periodTest puts between the ANO and MES columns.
Scope currentScope() {
  Scope scope;
  scope.company = clip(GLO::CIAUSR.get().str());
  scope.warehouse = clip(GLO::BODEGA.get().str());
  scope.year = clip(GLO::ANO.get().str());
  scope.month = clip(GLO::MES.get().str());
  scope.oneItem = GLO::TPBALANCE.get() != 0;
  scope.item = clip(GLO::ARTICULO.get().str());
  scope.concat = clip(GLO::DRIVERPEGAR.get());
  return scope;
}

// Takes one from the month and falls back to December when nothing is left: "2024" and "03" give
// "2024" and "02", while "2024" and "01" give "2023" and "12". A month that is not a number reads
// as 0 and also gives December of the year before.
YearMonth monthBefore(std::string_view year, std::string_view month) {
  const int y = std::atoi(std::string(trim(year)).c_str());
  const int m = std::atoi(std::string(trim(month)).c_str()) - 1;
  if (m <= 0) return YearMonth{fmt::format("{:04}", y - 1), "12"};
  return YearMonth{fmt::format("{:04}", y), fmt::format("{:02}", m)};
}

// Compares year and month as one joined text, "2024" and "03" becoming 202403. The order holds
// only with four-digit years and two-digit months: 20243 would sort after 202412. The test ends
// without AND, so it can close a WHERE clause.
std::string periodTest(const Scope& scope, std::string_view table, std::string_view comparison,
                       std::string_view year, std::string_view month) {
  return fmt::format(" {0}.ANO {1} {0}.MES {2} {3}", table, scope.concat, comparison,
                     drom::FNSQLFMT(std::string(year) + std::string(month)));
}

// The text ends in AND, so a further condition must follow it, usually periodTest. The item is
// tested only when the scope is limited to one.
std::string scopeConditions(const Scope& scope, std::string_view table) {
  std::string text = fmt::format(" {}.COMPANIA = {} AND  {}.BODEGA = {} AND ", table, drom::FNSQLFMT(scope.company),
                                 table, drom::FNSQLFMT(scope.warehouse));
  if (scope.oneItem) text += fmt::format(" {}.ARTICULO = {} AND ", table, drom::FNSQLFMT(scope.item));
  return text;
}

// The counterpart of scopeConditions for the movement lines, with the table name fixed; it too
// ends in AND and needs a condition after it.
std::string movementScope(const Scope& scope) {
  std::string text = "MVM.COMPANIA = " + drom::FNSQLFMT(scope.company) + " AND " +
                     "MVM.BODEGA = " + drom::FNSQLFMT(scope.warehouse) + " AND ";
  if (scope.oneItem) text += "MVM.ARTICULO = " + drom::FNSQLFMT(scope.item) + " AND ";
  return text;
}

// Writes only while tracing, but the caller has built the text by then; that is why the loading
// loops ask trace() before composing long lines.
void Run::log(std::string_view line) const {
  if (trace_) frame::addLogLine(line);
}

// An empty user text leaves the one already displayed, and a negative value is shown as 0.
void Run::show(std::string_view percentText, std::string_view userText, int value) {
  process_.setPercentText(percentText);
  if (!userText.empty()) process_.setUserText(userText);
  process_.setThermometer(std::max(0, value));
}

// Counts the calls and yields on every kYieldEvery-th one: with a value of 50, calls 1 to 49
// return true at once and the 50th yields. False therefore comes only from a yield, and callers
// turn it into Cancelled.
bool Run::step() {
  if (++sinceYield_ < ui::ProcessClass::kYieldEvery) return true;
  sinceYield_ = 0;
  return process_.Yield() == Level::Benign;
}

namespace {

// The MVM buffer blank but for the key of a combination's first line.
qb40::MVMRecord& firstLineKeyInBuffer(const Scope& scope, const FirstMovement& first) {
  qb40::MVMRecord& line = qb40::buffers().MVM;
  // Blanked first, so that no field of the line handled before stays beside the new key.
  line = qb40::MVMRecord{};
  line.COMPANIA = scope.company;
  line.BODEGA = scope.warehouse;
  line.CNSMVI = first.cnsmvi;
  line.CNSMVM = first.cns;
  return line;
}

}  // namespace

// Fetches the whole line by its key into the MVM buffer. A line that is not found is noted as an
// inconsistency and answered with false; it does not fail the run, and the caller goes on with the
// next combination.
bool Run::readFirstMovement(const MovementKey& key, const FirstMovement& first) {
  firstLineKeyInBuffer(scope_, first);
  if (qb40::managers().MVM.tryFetch("MVMLLAVE") == Level::Benign) return true;
  const std::string reason = fmt::format("Movimiento {} de {} no encontrado", first.cns, first.cnsmvi);
  // Written directly and not through log(), so the inconsistency reaches the activity log without
  // tracing too.
  frame::addLogLine(" Inconsistencia Articulo " + key[0] + " " + reason);
  inconsistencies_.push_back({key[0], reason});
  return false;
}

// Keeps what the combination's key lacks: the two numbers that find the line again, and the
// period, groups and project with which firstLineInBuffer rebuilds it without a read.
FirstMovement firstMovementOf(const qb40::MVMRecord& line) {
  return FirstMovement{line.CNSMVI,       line.CNSMVM,          line.ANO.str(),     line.MES.str(),
                       line.GRUPOART.str(), line.SUBGRUPOART.str(), line.PROYECTO.str()};
}

// Decided at the first call and kept, so that the load and the later passes of one run agree on
// the mode. Tracing, a missing connection or one that drom cannot batch on means one at a time.
bool Run::batching() {
  if (!batching_) {
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    batching_ = !trace_ && conn != nullptr && drom::batchable(*conn);
  }
  return *batching_;
}

// Builds the line from memory where readFirstMovement would fetch it; fields not set here, such as
// quantity and cost, stay blank. The positions must match the order in movementKeyOf, or texts
// would land in the wrong classifiers.
void Run::firstLineInBuffer(const MovementKey& key, const FirstMovement& first) {
  qb40::MVMRecord& line = firstLineKeyInBuffer(scope_, first);
  line.ANO = first.ano;
  line.MES = first.mes;
  line.ARTICULO = key[0];
  line.SUCURSAL = key[1];
  line.AREA = key[2];
  line.SECCION = key[3];
  line.UBICACION = key[4];
  line.DPTO = key[5];
  line.CCOSTO = key[6];
  line.GRUPO = key[7];
  line.SUBGRUPO = key[8];
  line.LOTENROINTERNO = key[9];
  line.GRUPOART = first.grupoArt;
  line.SUBGRUPOART = first.subgrupoArt;
  line.PROYECTO = first.proyecto;
}

// together_ stays empty when the run does not batch or no connection is to be had; flush then has
// nothing to do and answers Done.
BatchedPass::BatchedPass(Run& run, const drom::SaiQueue* preload) : run_(run) {
  if (!run.batching()) return;
  db::DbError error;
  if (db::Connection* conn = db::threadConnection(error)) together_.emplace(*conn, preload, Outcome::Done);
}

// Requires a batched pass, since together_ is used without a test; callers ask batched() first.
// The function in alone may run later than this call, so what it refers to must live until the
// flush.
Outcome BatchedPass::add(drom::BatchedRecomputation work, std::function<Outcome()> alone) {
  return together_->add(std::move(work), std::move(alone));
}

Outcome BatchedPass::flush() { return together_ ? together_->flush() : Outcome::Done; }

// Flushes before a step that is about to yield, so that a cancellation given there finds no
// recomputation still queued. A failed flush is answered before the yield takes place.
Outcome BatchedPass::step() {
  if (run_.yieldsNext()) {
    if (Outcome o = flush(); o != Outcome::Done) return o;
  }
  return run_.step() ? Outcome::Done : Outcome::Cancelled;
}

// Keeps the reason and answers Failed, which lets a caller record and return in one statement.
Outcome Run::fail(std::string_view reason) {
  failure_ = reason;
  return Outcome::Failed;
}

// The order of the ten texts is a contract: firstLineInBuffer and balanceKeyOf read them by
// position, and the item comes first, so a map with this key runs item by item.
MovementKey movementKeyOf(const qb40::MVMRecord& m) {
  return {clip(m.ARTICULO), clip(m.SUCURSAL), clip(m.AREA),  clip(m.SECCION),  clip(m.UBICACION),
          clip(m.DPTO),     clip(m.CCOSTO),   clip(m.GRUPO), clip(m.SUBGRUPO), clip(m.LOTENROINTERNO)};
}

// A cheap filter ahead of the ten-string key: the texts are joined in a member string that is
// reused from line to line, and it is copied into the set only when new. Trailing blanks are
// dropped as movementKeyOf does, so both see the same combinations.
bool CombinationsSeen::firstTime(const qb40::MVMRecord& m) {
  key_.clear();
  for (std::string_view field : {m.ARTICULO.str(), m.SUCURSAL.str(), m.AREA.str(), m.SECCION.str(), m.UBICACION.str(),
                                 m.DPTO.str(), m.CCOSTO.str(), m.GRUPO.str(), m.SUBGRUPO.str(),
                                 m.LOTENROINTERNO.str()}) {
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    key_ += field;
    // The separator keeps neighbouring texts apart: without it "AB" with "C" and "A" with "BC"
    // would both read "ABC", and the second combination would be lost.
    key_ += '\x1f';
  }
  if (seen_.contains(key_)) return false;
  seen_.insert(key_);
  return true;
}

// Whole percent, rounded down: 1 of 3 gives 33 and 199 of 200 gives 99. A total of 0 gives 0 and
// avoids the division.
int shareDone(std::uint64_t done, std::uint64_t total) {
  return total == 0 ? 0 : static_cast<int>(done * 100 / total);
}

namespace {

// Item and the eight balance classifiers, as QSAI keeps them.
using BalanceKey = std::array<std::string, 9>;
// Leaves out the lot, so movement combinations that differ only in LOTENROINTERNO share one
// balance key. The texts are clipped like those stored in qsai_, or the erase would miss them.
BalanceKey balanceKeyOf(const qb40::MVMRecord& m) {
  return {clip(m.ARTICULO), clip(m.SUCURSAL), clip(m.AREA), clip(m.SECCION), clip(m.UBICACION),
          clip(m.DPTO),     clip(m.CCOSTO),   clip(m.GRUPO), clip(m.SUBGRUPO)};
}
// The same key taken from the first nine positions of a movement key, for the batched pass, which
// has no fetched line.
BalanceKey balanceKeyOf(const MovementKey& key) {
  return {key[0], key[1], key[2], key[3], key[4], key[5], key[6], key[7], key[8]};
}

// For the log only: blank texts leave no mark of their position, so two different keys can give
// the same line.
std::string joined(const BalanceKey& key) {
  std::string text;
  for (const std::string& value : key) text += value + " ";
  return clip(text);
}

// The frame's stop for a failed movement statement.
void stopMovements(const db::TableManager& lines, std::string_view statement) {
  ui::copyToClipboard(clip(statement));
  if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop("MVM " + lines.errorCode() + "  " + lines.fileError());
}

// Works by elimination: qsai_ starts with the combinations of the last stored period, the movement
// pass strikes out those it recomputes, and the rest are carried forward.
class FullRebuild {
 public:
  explicit FullRebuild(Run& run) : run_(run), scope_(run.scope()) {}

  // The order matters. The earlier combinations are read first, so a failure or cancellation there
  // leaves nothing deleted. The sums start before the load that feeds them, and the emptiness is
  // asked after the deletion but before a recomputation writes new balances.
  Outcome operator()() {
    if (Outcome o = lastStoredCombinations(); o != Outcome::Done) return o;
    run_.show("borrando Saldos " + std::to_string(qsai_.size()), {}, 0);
    const std::string deletion = "DELETE FROM SAI  WHERE " + scopeConditions(scope_, "SAI") +
                                 periodTest(scope_, "SAI", ">=", scope_.year, scope_.month);
    if (!frame::runStatement(qb40::managers().SAI, deletion)) return run_.fail("No se pudieron borrar los saldos");
    startSums();
    if (Outcome o = loadMovements(); o != Outcome::Done) return o;
    learnEmptiness();
    if (Outcome o = recomputeMovements(); o != Outcome::Done) return o;
    return ArrastrarSaldos();
  }

 private:
  // Looks for the nearest earlier period with balances, which need not be the month before:
  // rebuilding from 202405 with balances up to 202402 takes the combinations of 202402.
  Outcome lastStoredCombinations() {
    qb40::Buffers& b = qb40::buffers();
    db::TableManager& dummy = qb40::managers().WDUM;
    run_.show("Cargando Saldos 0", {}, 0);
    YearMonth last = monthBefore(scope_.year, scope_.month);
    const std::string periods = "SELECT SAI.ANO,SAI.MES  FROM SAI WHERE " + scopeConditions(scope_, "SAI") +
                                periodTest(scope_, "SAI", "<", scope_.year, scope_.month) +
                                " GROUP BY SAI.ANO,SAI.MES ORDER BY ANO DESC,MES DESC";
    if (!frame::runStatement(dummy, periods)) return run_.fail("No se pudo leer el ultimo periodo con saldos");
    // The periods come newest first, so one row is enough. Without a row, last stays at the month
    // before, where the next query finds no combinations either.
    if (dummy.next() == Level::Benign) {
      // The columns arrive as text in a general buffer; the pictures restore leading zeros, month
      // 3 becoming "03", as the joined comparison in periodTest needs.
      last.year = format(std::atof(b.WDUM.C1.str().c_str()), "@N04");
      last.month = format(std::atof(b.WDUM.C2.str().c_str()), "@N02");
    }
    last_ = last;
    const std::string combinations =
        "SELECT DISTINCT SAI.ARTICULO,SAI.SUC_CIA,SAI.AREA,SAI.SECCION,SAI.UBICACION,SAI.DPTO,SAI.CCOSTO,"
        "SAI.GRUPO,SAI.SUBGRUPO FROM SAI  WHERE " +
        scopeConditions(scope_, "SAI") + periodTest(scope_, "SAI", "=", last.year, last.month);
    if (!frame::runStatement(dummy, combinations)) return run_.fail("No se pudieron leer los saldos anteriores");
    while (dummy.next() == Level::Benign) {
      const BalanceKey key{clip(b.WDUM.C1.str()), clip(b.WDUM.C2.str()), clip(b.WDUM.C3.str()),
                           clip(b.WDUM.C4.str()), clip(b.WDUM.C5.str()), clip(b.WDUM.C6.str()),
                           clip(b.WDUM.C7.str()), clip(b.WDUM.C8.str()), clip(b.WDUM.C9.str())};
      qsai_.insert(key);
      if (run_.trace()) run_.log("Graba cola Sal " + joined(key));
      // The total is not known while reading, so the thermometer runs in circles: 100 rows show
      // 100 and 101 show 0.
      run_.show("Cargando Saldos " + std::to_string(qsai_.size()), key[0], static_cast<int>(qsai_.size() % 101));
      if (!run_.step()) return Outcome::Cancelled;
    }
    // The loop ends alike at the last row and on an error; only this test keeps a broken read from
    // passing as a complete one.
    if (!dummy.lastError().ok()) return run_.fail("No se pudieron leer los saldos anteriores");
    return Outcome::Done;
  }

  // Reduces the lines from the period on to one entry per combination. The statement orders by
  // period, item and date, so the first line met of a combination is its earliest, and the
  // recomputation starts there.
  Outcome loadMovements() {
    db::TableManager& lines = qb40::managers().MVM;
    qmvm_.clear();
    const std::string statement = "SELECT * FROM MVM  WHERE " + movementScope(scope_) +
                                  periodTest(scope_, "MVM", ">=", scope_.year, scope_.month) +
                                  " ORDER BY MVM.COMPANIA,MVM.BODEGA,MVM.ANO,MVM.MES,MVM.ARTICULO,"
                                  "MVM.F_TRANS,MVM.CRONOLOGIA,MVM.TRANS,MVM.CNS";
    run_.log("INICIA MVM " + statement);
    LoadedLines loaded;
    const Level started = sums_ ? loaded.start(statement, sums_.columns(), sums_.count()) : loaded.start(statement);
    if (started != Level::Benign) {
      stopMovements(lines, statement);
      return run_.fail("No se pudieron leer los movimientos");
    }
    CombinationsSeen seen;
    const qb40::MVMRecord& m = loaded.line();
    while (loaded.next() == Level::Benign) {
      // A combination whose texts came already was seen in the buffer too.
      const bool again = sums_ && sums_.add(loaded);
      // try_emplace leaves an existing entry alone, so a later line cannot replace the earliest
      // one.
      if (!again && seen.firstTime(m)) qmvm_.try_emplace(movementKeyOf(m), firstMovementOf(m));
      if (run_.trace()) {
        run_.log(" Inicia Balanceo para " + clip(m.ARTICULO.str()) + " Periodo " + scope_.year + scope_.month +
                 " CRONOLOGIA " + clip(m.CRONOLOGIA.str()));
      }
      // The text is composed only for the line whose step yields, which spares the work on the
      // others.
      if (run_.yieldsNext()) {
        run_.show("Cargando Movimiento " + std::to_string(qmvm_.size()), clip(m.ARTICULO.str()),
                  static_cast<int>(qmvm_.size() % 101));
      }
      if (!run_.step()) {
        loaded.leaveInBuffer();
        return Outcome::Cancelled;
      }
    }
    loaded.leaveInBuffer();
    if (!lines.lastError().ok()) {
      stopMovements(lines, statement);
      return run_.fail("No se pudieron leer los movimientos");
    }
    return Outcome::Done;
  }

  // The scope and period a recomputation of the scope's warehouse gets, in
  // emptiness_; the connection where batched passes may use it.
  db::Connection* scopeEmptiness() {
    if (!run_.batching()) return nullptr;
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    qb40::MVMRecord probe;
    // The scope goes through record fields and lineRecomputation so that it has the form in which
    // the recomputations will be compared with it.
    probe.COMPANIA = scope_.company;
    probe.BODEGA = scope_.warehouse;
    const drom::BatchedRecomputation scoped = drom::lineRecomputation(probe);
    drom::RebuildEmptiness& e = emptiness_;
    // The whole structure is assigned, so flags set by an earlier call return to their initial
    // values.
    e = {scoped.comb.company, scoped.comb.warehouse, scope_.item, scope_.oneItem, scoped.from};
    // If the record changed the company or warehouse, for instance by cutting a long code, the
    // scope no longer describes the recomputations, and the shortcuts are given up.
    if (conn == nullptr || e.company != scope_.company || e.warehouse != scope_.warehouse) return nullptr;
    return conn;
  }

  // Whether the load adds the line sums as it goes.
  void startSums() {
    if (db::Connection* conn = scopeEmptiness()) {
      sums_ = SumsOfLoad::start(*conn, emptiness_, scope_.concat, scope_.year + scope_.month);
    }
  }

  // What the batched passes need not read: asked before the first
  // recomputation writes.
  void learnEmptiness() {
    // Without a connection the flags, range_ and latest_ stay unset, and nothing is left unread.
    db::Connection* conn = scopeEmptiness();
    if (conn == nullptr) return;
    drom::RebuildEmptiness& e = emptiness_;
    e.noBalances = drom::noBalancesFrom(*conn, e);
    // Exact sums stand for the streamed read only when all of them are.
    if (sums_) range_ = sums_.finish(*conn, true);
    sums_ = {};
    // The second choice when the load gave no exact sums. If this read gives nothing either, what
    // remains is to ask whether the load saw every line, which lets the carried combinations skip
    // theirs.
    if (!range_) range_ = drom::RangeMoves::read(*conn, e);
    if (!range_) {
      e.linesLoaded = drom::everyLineLoaded(*conn, e, periodTest(scope_, "MVM", ">=", scope_.year, scope_.month));
    }
    // Read only when no balances remain, because leaveUnread hands on an earlier row in that case
    // alone.
    if (e.noBalances) latest_ = drom::latestBalancesFrom(*conn, e, {last_.year, last_.month});
  }

  // What the batched passes need not read of a combination recomputed from
  // `work.from`: its lines when the range read holds them, its stored
  // periods, and its earlier row when known.
  void leaveUnread(drom::BatchedRecomputation& work) const {
    if (range_) work.moves = range_->from(work.comb, work.from);
    // The emptiness was asked for one scope and starting period, so covers() must confirm that
    // this combination falls within them.
    work.noStored = emptiness_.noBalances && emptiness_.covers(work.comb, work.from);
    if (!work.noStored) return;
    // A combination that is not in the map keeps previous unset, which is not the same as saying
    // it has no earlier balance.
    if (const auto found = latest_.find(drom::detail::combinationText(work.comb)); found != latest_.end()) {
      work.previous = found->second;
    }
  }

  using Movement = std::pair<const MovementKey, FirstMovement>;

  // One pass over the combinations in key order. Batched, counting and striking out of qsai_
  // happen when the work is queued; otherwise recomputeMovement does both.
  Outcome recomputeMovements() {
    BatchedPass pass(run_, nullptr);
    const Movement* reached = nullptr;
    // Batched, the MVM buffer is left as a pass one at a time leaves it: the
    // first movement of the last combination reached, read whole.
    const auto leave = [&](Outcome o) {
      if (pass.batched() && reached != nullptr && o != Outcome::Failed) {
        run_.readFirstMovement(reached->first, reached->second);
      }
      return o;
    };
    std::uint64_t index = 0;
    processed_ = 0;
    for (const Movement& movement : qmvm_) {
      ++index;
      reached = &movement;
      // processed_ is captured by value because this may run after later movements were queued:
      // for the third movement before is 2, even if the counter already stands at 5.
      const auto alone = [this, &movement, index, before = processed_] {
        return recomputeMovement(movement, index, before);
      };
      if (pass.batched()) {
        ++processed_;
        run_.firstLineInBuffer(movement.first, movement.second);
        // Struck out now, so that ArrastrarSaldos does not carry a combination recomputed here; a
        // second erase by the function run alone does no harm.
        qsai_.erase(balanceKeyOf(movement.first));
        drom::BatchedRecomputation work = drom::lineRecomputation(qb40::buffers().MVM);
        leaveUnread(work);
        if (Outcome o = pass.add(std::move(work), alone); o != Outcome::Done) return o;
        showMovement(index, movement.first);
      } else if (Outcome o = alone(); o != Outcome::Done) {
        return o;
      }
      if (Outcome o = pass.step(); o != Outcome::Done) return o == Outcome::Cancelled ? leave(o) : o;
    }
    return leave(pass.flush());
  }

  // The text counts combinations visited, the thermometer those processed: at the fourth of 10
  // with one line not found, it reads 4 de 10 beside 30 percent.
  void showMovement(std::uint64_t index, const MovementKey& key) {
    run_.show(fmt::format("Para el Registro {} de {}", index, qmvm_.size()), " Actualiza " + key[0],
              shareDone(processed_, qmvm_.size()));
  }

  // One movement combination recomputed from its first movement, alone;
  // `before` the combinations found before it.
  Outcome recomputeMovement(const Movement& movement, std::uint64_t index, std::uint64_t before) {
    qb40::Buffers& b = qb40::buffers();
    // Back to the count before this movement, since queueing it in a batch has already raised the
    // counter.
    processed_ = before;
    if (run_.readFirstMovement(movement.first, movement.second)) {
      ++processed_;
      const qb40::MVMRecord& m = b.MVM;
      run_.log(" Creando Cronologia para " + clip(m.ARTICULO.str()) + " Periodo " + scope_.year + scope_.month +
               " CRONOLOGIA " + clip(m.CRONOLOGIA.str()) + " Fecha " + format(static_cast<double>(m.F_TRANS), "@d6.") +
               " Transaccion " + m.TRANS.str() + " MVM:COSTO " + numberText(m.COSTO) + " MVM:Q_MVMES " +
               numberText(m.Q_MVMES));
      // Reached only when the line was found. One at a time, a combination whose line is gone
      // stays in qsai_ and is carried forward instead.
      qsai_.erase(balanceKeyOf(m));
      run_.group().clear();
      // SALDOART is given no combination as an argument; it depends on the line that
      // readFirstMovement left in the MVM buffer.
      if (drom::SALDOART(1, run_.group(), run_.traceByte()) != Level::Benign) {
        return run_.fail("No se pudo recalcular el saldo del articulo " + movement.first[0]);
      }
    }
    showMovement(index, movement.first);
    return Outcome::Done;
  }

  // The combinations of the last stored period without movements from the
  // period on: their last balance is carried forward.
  Outcome ArrastrarSaldos() {
    // Must follow the movement pass, when qsai_ holds just the combinations without movements. The
    // queued functions keep references to its keys, so the set must not change before the flush.
    BatchedPass pass(run_, nullptr);
    std::uint64_t index = 0;
    for (const BalanceKey& key : qsai_) {
      ++index;
      const auto alone = [this, &key, index] { return carry(key, index); };
      if (pass.batched()) {
        carriedMovement(key);
        drom::BatchedRecomputation work = drom::lineRecomputation(qb40::buffers().MVM);
        leaveUnread(work);
        // A line of the combination that was loaded would have taken it out
        // of the carried ones, unless the buffer cut one of its texts.
        work.noLines = emptiness_.linesLoaded && emptiness_.covers(work.comb, work.from) && sameKey(work.comb, key);
        if (Outcome o = pass.add(std::move(work), alone); o != Outcome::Done) return o;
        showCarried(index, key);
      } else if (Outcome o = alone(); o != Outcome::Done) {
        return o;
      }
      if (Outcome o = pass.step(); o != Outcome::Done) return o;
    }
    return pass.flush();
  }

  // The movement of the combination in the MVM buffer, logged: the item
  // and its eight classifiers alone.
  void carriedMovement(const BalanceKey& key) {
    run_.log(" Calculando Saldos Articulo " + key[0] + " Ccosto " + key[6]);
    qb40::MVMRecord& m = qb40::buffers().MVM;
    // Clears the lot, quantity and cost left by the line before, which do not belong to a carried
    // balance.
    m = qb40::MVMRecord{};
    m.ARTICULO = key[0];
    m.SUCURSAL = key[1];
    m.AREA = key[2];
    m.SECCION = key[3];
    m.UBICACION = key[4];
    m.DPTO = key[5];
    m.CCOSTO = key[6];
    m.GRUPO = key[7];
    m.SUBGRUPO = key[8];
  }

  void showCarried(std::uint64_t index, const BalanceKey& key) {
    run_.show(fmt::format("Calculando Saldos  {} de {}", index, qsai_.size()), " Actualiza " + key[0],
              shareDone(index, qsai_.size()));
  }

  // Fills the buffer again itself: when it runs after a batch, the buffer may already hold a later
  // combination.
  Outcome carry(const BalanceKey& key, std::uint64_t index) {
    carriedMovement(key);
    run_.group().clear();
    if (drom::SALDOART(1, run_.group(), run_.traceByte()) != Level::Benign) {
      return run_.fail("No se pudo arrastrar el saldo del articulo " + key[0]);
    }
    showCarried(index, key);
    return Outcome::Done;
  }

  // Compares the combination as the buffer gave it back with the key read from the balances. A
  // text cut by a field could equal another combination that does have lines, so any difference,
  // or a lot that is not empty, makes the answer false.
  static bool sameKey(const drom::detail::Combination& c, const BalanceKey& key) {
    return c.item == key[0] && c.sucursal == key[1] && c.area == key[2] && c.seccion == key[3] &&
           c.ubicacion == key[4] && c.dpto == key[5] && c.ccosto == key[6] && c.grupo == key[7] &&
           c.subgrupo == key[8] && c.batch.empty();
  }

  Run& run_;
  const Scope& scope_;
  drom::RebuildEmptiness emptiness_;
  // Sums of the movement lines by combination, from the load or from a read of their own; empty
  // when neither could give them.
  std::optional<drom::RangeMoves> range_;
  SumsOfLoad sums_;
  YearMonth last_;  // the last period with balances before the rebuilt one
  // Balances of earlier periods by combinationText, filled only when no balance remains from the
  // rebuilt period on.
  std::unordered_map<std::string, drom::detail::Balance> latest_;
  std::set<BalanceKey> qsai_;
  // One entry per combination with its earliest line. Queued work refers to the entries, so none
  // may be removed during the pass.
  std::map<MovementKey, FirstMovement> qmvm_;
  // Combinations queued or found so far; it falls behind the visited count when a first line is
  // not found.
  std::uint64_t processed_ = 0;
};

}  // namespace

Outcome RecalcularSaldosDesdePeriodo(Run& run) { return FullRebuild(run)(); }

}  // namespace velt1::transactions::balance
