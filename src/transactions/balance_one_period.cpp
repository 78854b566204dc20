// The rebuild of one period: the period's balances deleted, those of the
// month before carried into it for the items without movements, and one
// recomputation of the period per movement combination, every call handed
// the transaction types, classifier types and balances read once.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "components/drom/range_moves.h"
#include "frame/activity_log.h"
#include "frame/library.h"
#include "interfaces/qb40.h"
#include "platform/db/database.h"
#include "platform/db/dialect.h"
#include "platform/core/text.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "transactions/balance_rebuild.h"

namespace velt1::transactions::balance {
namespace {

// Keeps each text of the item list of the preload under 6,500 characters.
constexpr std::size_t kBlockLimit = 6480;

// The ordinary message of a failed deletion or preload, the statement on
// the clipboard.
void tellFailure(const db::TableManager& table, std::string_view statement) {
  ui::copyToClipboard(clip(statement));
  ui::message(table.errorText() + " " + table.fileError() + " " + clip(statement), "Atencion", ui::Icon::Exclamation);
}

std::string rowImage(const qb40::SAIRecord& r) {
  return clip(fmt::format("{} {} {}{} {} {} {} {} {} {} {} {} {} {} {} {} {}", clip(r.COMPANIA.str()),
                          clip(r.BODEGA.str()), clip(r.ANO.str()), clip(r.MES.str()), clip(r.ARTICULO.str()),
                          clip(r.SUC_CIA.str()), clip(r.AREA.str()), clip(r.SECCION.str()), clip(r.UBICACION.str()),
                          clip(r.DPTO.str()), clip(r.CCOSTO.str()), clip(r.GRUPO.str()), clip(r.SUBGRUPO.str()),
                          clip(r.LOTENROINTERNO.str()), r.Q_INICIAL, r.EXIST, r.COSTO));
}

class OnePeriodRebuild {
 public:
  explicit OnePeriodRebuild(Run& run) : run_(run), scope_(run.scope()) {}

  Outcome operator()() {
    sumsScope_ = {scope_.company, scope_.warehouse, scope_.item, scope_.oneItem,
                  drom::detail::periodOf(scope_.year, scope_.month)};
    if (Outcome o = CargarTRA(); o != Outcome::Done) return o;
    if (Outcome o = CargarTRC(); o != Outcome::Done) return o;
    if (Outcome o = BorrarYArrastrarSaldosPeriodo(); o != Outcome::Done) return o;
    LQSAI_.free();
    qmvm_.clear();
    if (Outcome o = CargarMovimientosPeriodo(); o != Outcome::Done) return o;
    return movementPass();
  }

 private:
  // A stop message "TRA " or "TRC " with the engine's texts.
  Outcome stopTypes(std::string_view prefix, const db::TableManager& table) {
    if (ui::ErrorClass* errors = frame::GlobalErrors()) {
      errors->Stop(std::string(prefix) + table.errorText() + " " + table.fileError());
    }
    return run_.fail(std::string(prefix) + table.errorText());
  }

  Outcome CargarTRA() {
    db::TableManager& types = qb40::managers().TRA;
    LQTRA_.free();
    const std::string statement =
        "SELECT * FROM TRA  WHERE  TRA.COMPANIA = " + drom::FNSQLFMT(scope_.company) + " ORDER BY TRA.TRANS";
    if (types.sql(statement) != Level::Benign) return stopTypes("TRA ", types);
    std::vector<qb40::TRARecord> rows;
    while (types.next() == Level::Benign) {
      qb40::TRARecord row = qb40::buffers().TRA;
      row.TRANS = upper(clip(row.TRANS.str()));
      rows.push_back(row);
    }
    if (!types.lastError().ok()) return stopTypes("TRA ", types);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const qb40::TRARecord& a, const qb40::TRARecord& b) { return a.TRANS.str() < b.TRANS.str(); });
    for (const qb40::TRARecord& row : rows) LQTRA_.add(row);
    return Outcome::Done;
  }

  Outcome CargarTRC() {
    db::TableManager& types = qb40::managers().TRC;
    LQTRC_.free();
    const std::string statement = "SELECT * FROM TRC  WHERE TRC.COMPANIA    = " + drom::FNSQLFMT(scope_.company);
    if (types.sql(statement) != Level::Benign) return stopTypes("TRC ", types);
    while (types.next() == Level::Benign) LQTRC_.add(qb40::buffers().TRC);
    if (!types.lastError().ok()) return stopTypes("TRC ", types);
    return Outcome::Done;
  }

  Outcome BorrarYArrastrarSaldosPeriodo() {
    qb40::Buffers& b = qb40::buffers();
    db::TableManager& balances = qb40::managers().SAI;
    const YearMonth before = monthBefore(scope_.year, scope_.month);
    const std::string deletion = "DELETE FROM SAI  WHERE " + scopeConditions(scope_, "SAI") +
                                 periodTest(scope_, "SAI", "=", scope_.year, scope_.month);
    if (balances.sql(deletion) != Level::Benign) {
      tellFailure(balances, deletion);
      return run_.fail("No se pudieron borrar los saldos del periodo");
    }
    noneLeft_ = noneLeftInPeriod();
    const std::string carried = "SELECT * FROM SAI WHERE " + scopeConditions(scope_, "SAI") +
                                periodTest(scope_, "SAI", "=", before.year, before.month) +
                                " AND NOT EXISTS (SELECT 1 FROM MVM WHERE MVM.COMPANIA = SAI.COMPANIA AND "
                                "MVM.BODEGA = SAI.BODEGA AND MVM.ARTICULO = SAI.ARTICULO AND " +
                                periodTest(scope_, "MVM", "=", scope_.year, scope_.month) + ")";
    if (balances.sql(carried) != Level::Benign) {
      if (ui::ErrorClass* errors = frame::GlobalErrors()) {
        errors->StopStatement(balances.errorText(), balances.fileError(), carried);
      }
      return run_.fail("No se pudieron leer los saldos del mes anterior");
    }
    while (balances.next() == Level::Benign) {
      LQSAI_.add(b.SAI);
      run_.log("Graba cola Sal " + rowImage(b.SAI));
      run_.show("Cargando Saldos " + std::to_string(LQSAI_.records()), clip(b.SAI.ARTICULO.str()),
                static_cast<int>(LQSAI_.records() % 101));
      if (!run_.step()) return Outcome::Cancelled;
    }
    if (!balances.lastError().ok()) return run_.fail("No se pudieron leer los saldos del mes anterior");

    run_.log(std::string(33, ' '));
    run_.log("****************INICIA RECORRIDO PARA CALCULAR SALDO POR ARTICULO"
             "*******************************************");
    const std::size_t total = LQSAI_.records();
    BatchedPass pass(run_, &LQSAI_);
    for (std::size_t i = 0; i < total; ++i) {
      const auto alone = [this, i, total] { return carry(i, total); };
      if (pass.batched()) {
        const qb40::SAIRecord& row = carriedMovement(i);
        drom::BatchedRecomputation work =
            drom::periodRecomputation(b.MVM, scope_.warehouse, scope_.year, scope_.month);
        // The carried item has no line in the period: the statement that
        // chose it tested the item as stored and the period as given.
        work.noLines = row.ARTICULO.str() == work.comb.item && work.from.ano == scope_.year &&
                       work.from.mes == scope_.month;
        markFresh(work);
        if (Outcome o = pass.add(std::move(work), alone); o != Outcome::Done) return o;
        showCarried(i, total, row);
      } else if (Outcome o = alone(); o != Outcome::Done) {
        return o;
      }
      if (Outcome o = pass.step(); o != Outcome::Done) return o;
    }
    return pass.flush();
  }

  // The zero-quantity movement of the carried balance i in the MVM buffer,
  // logged; answers the balance.
  const qb40::SAIRecord& carriedMovement(std::size_t i) {
    // Read through the const view: a changing access would make DROM
    // index the preloaded balances again on every call.
    const qb40::SAIRecord& row = std::as_const(LQSAI_)[i];
    qb40::MVMRecord& m = qb40::buffers().MVM;
    m = qb40::MVMRecord{};
    m.TRANS = "";
    m.ARTICULO = clip(row.ARTICULO.str());
    m.UBICACION = clip(row.UBICACION.str());
    m.CCOSTO = clip(row.CCOSTO.str());
    m.AREA = clip(row.AREA.str());
    m.DPTO = clip(row.DPTO.str());
    m.GRUPO = clip(row.GRUPO.str());
    m.SUBGRUPO = clip(row.SUBGRUPO.str());
    m.SECCION = clip(row.SECCION.str());
    m.SUCURSAL = clip(row.SUC_CIA.str());
    m.PROYECTO = clip(row.PROYECTO.str());
    m.Q_MVMES = 0;
    m.DB_CR = "";
    m.LOTENROINTERNO = clip(row.LOTENROINTERNO.str());
    run_.log(" Calculando Saldos Articulo " + clip(row.ARTICULO.str()) + " Ccosto " + clip(row.CCOSTO.str()));
    return row;
  }

  void showCarried(std::size_t i, std::size_t total, const qb40::SAIRecord& row) {
    run_.show(fmt::format("Calculando Saldos  {} de {}", i + 1, total), " Actualiza " + clip(row.ARTICULO.str()),
              shareDone(i + 1, total));
  }

  // The carried balance i carried into the period, alone.
  Outcome carry(std::size_t i, std::size_t total) {
    const qb40::SAIRecord& row = carriedMovement(i);
    if (Outcome o = recomputePeriod(scope_.warehouse, scope_.year, scope_.month, qb40::buffers().MVM.ARTICULO.str());
        o != Outcome::Done) {
      return o;
    }
    showCarried(i, total, row);
    return Outcome::Done;
  }

  Outcome CargarMovimientosPeriodo() {
    db::TableManager& lines = qb40::managers().MVM;
    items_.clear();
    const std::string statement = "SELECT * FROM MVM  WHERE " + movementScope(scope_) +
                                  periodTest(scope_, "MVM", "=", scope_.year, scope_.month) +
                                  " ORDER BY MVM.COMPANIA,MVM.BODEGA,MVM.ANO,MVM.MES,MVM.ARTICULO,"
                                  "MVM.F_TRANS,MVM.CRONOLOGIA,MVM.TRANS,MVM.CNS";
    run_.log("INICIA MVM " + statement);
    const auto stop = [&] {
      ui::copyToClipboard(clip(statement));
      if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop("MVM " + lines.errorCode() + "  " + lines.fileError());
      return run_.fail("No se pudieron leer los movimientos del periodo");
    };
    startSums();
    LoadedLines loaded;
    const Level started = sums_ ? loaded.start(statement, sums_.columns(), sums_.count()) : loaded.start(statement);
    if (started != Level::Benign) return stop();
    CombinationsSeen seen;
    const qb40::MVMRecord& m = loaded.line();
    while (loaded.next() == Level::Benign) {
      if (run_.trace()) {
        run_.log(" Inicia Balanceo para " + clip(m.ARTICULO.str()) + " Periodo " + scope_.year + scope_.month +
                 " CRONOLOGIA " + clip(m.CRONOLOGIA.str()));
      }
      // A combination whose texts came already was seen in the buffer too.
      const bool again = sums_ && sums_.add(loaded);
      if (!again && seen.firstTime(m) && qmvm_.try_emplace(movementKeyOf(m), firstMovementOf(m)).second) {
        items_.insert(clip(m.ARTICULO.str()));
      }
      if (run_.yieldsNext()) run_.show("Cargando Movimiento ", "Articulo " + clip(m.ARTICULO.str()), 0);
      if (!run_.step()) {
        loaded.leaveInBuffer();
        return Outcome::Cancelled;
      }
    }
    loaded.leaveInBuffer();
    if (!lines.lastError().ok()) return stop();
    finishSums();
    if (items_.empty()) return Outcome::Done;
    return preload();
  }

  // On PostgreSQL, whether no balance of the scope is left in the period
  // once it is deleted: the rows the batched passes write there are then
  // new and go as plain inserts (a row found there after all fails its
  // batch, which then runs one at a time).
  bool noneLeftInPeriod() {
    db::DbError error;
    db::Connection* conn = run_.batching() ? db::threadConnection(error) : nullptr;
    return conn != nullptr && conn->dialect().kind() == db::EngineKind::Postgres &&
           drom::noBalancesFrom(*conn, sumsScope_, "=");
  }

  void markFresh(drom::BatchedRecomputation& work) const {
    work.noStored = noneLeft_ && sumsScope_.covers(work.comb, work.from) && work.from == sumsScope_.period;
  }

  // Whether the load adds each combination's sums of the period as it
  // goes (batched passes only, which take them instead of reading them).
  void startSums() {
    db::DbError error;
    db::Connection* conn = run_.batching() ? db::threadConnection(error) : nullptr;
    if (conn != nullptr) {
      sums_ = SumsOfLoad::start(*conn, sumsScope_, scope_.concat, scope_.year + scope_.month, true);
    }
  }

  void finishSums() {
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    // A combination whose sums are not exact reads its own.
    if (sums_ && conn != nullptr) range_ = sums_.finish(*conn, false);
    sums_ = {};
  }

  // The sums of a combination whose recomputation starts in the period.
  void leaveUnread(drom::BatchedRecomputation& work) const {
    markFresh(work);
    const drom::detail::Period& p = sumsScope_.period;
    if (range_ && work.from.ano == p.ano && work.from.mes == p.mes) work.moves = range_->from(work.comb, work.from);
  }

  // The item list in blocks that each stay under the statement limit; one
  // preload statement per block, so any number of items is covered.
  std::vector<std::string> itemBlocks() const {
    std::vector<std::string> blocks(1);
    for (const std::string& item : items_) {
      const std::string literal = drom::FNSQLFMT(item);
      if (!blocks.back().empty() && blocks.back().size() + 1 + literal.size() > kBlockLimit) blocks.emplace_back();
      if (!blocks.back().empty()) blocks.back() += ",";
      blocks.back() += literal;
    }
    return blocks;
  }

  Outcome preload() {
    qb40::Buffers& b = qb40::buffers();
    db::TableManager& balances = qb40::managers().SAI;
    for (const std::string& block : itemBlocks()) {
      // Only the company and warehouse being rebuilt: other warehouses'
      // balances of the same items are no earlier balance of these.
      const std::string filter = " SELECT * FROM SAI WHERE " + scopeConditions(scope_, "SAI") +
                                 periodTest(scope_, "SAI", "<=", scope_.year, scope_.month) + " AND " +
                                 " (SAI.Q_INICIAL <> 0 OR SAI.EXIST <> 0) AND " + " SAI.ARTICULO IN(" + block + ")";
      const std::string statement = filter + "ORDER BY " + "SAI.COMPANIA,SAI.ARTICULO,SAI.BODEGA,SAI.ANO,SAI.MES";
      run_.log(" FILTRADO SAI " + filter + " ORDER BY " + " SAI.COMPANIA,SAI.ARTICULO,SAI.BODEGA,SAI.ANO,SAI.MES");
      if (balances.sql(statement) != Level::Benign) {
        tellFailure(balances, statement);
        return run_.fail("No se pudieron cargar los saldos de los articulos");
      }
      while (balances.next() == Level::Benign) {
        LQSAI_.add(b.SAI);
        if (run_.yieldsNext()) run_.show("Cargando Saldos ", "Articulo " + clip(b.SAI.ARTICULO.str()), 0);
        if (!run_.step()) return Outcome::Cancelled;
      }
      if (!balances.lastError().ok()) {
        tellFailure(balances, statement);
        return run_.fail("No se pudieron cargar los saldos de los articulos");
      }
    }
    return Outcome::Done;
  }

  Outcome movementPass() {
    run_.log(std::string(33, ' '));
    run_.log("****************INICIA RECORRIDO POR MOVIMIENTO*******************************************");
    BatchedPass pass(run_, &LQSAI_);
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
    for (const Movement& movement : qmvm_) {
      ++index;
      reached = &movement;
      const auto alone = [this, &movement, index] { return recomputeMovement(movement, index); };
      if (pass.batched()) {
        qb40::MVMRecord& m = qb40::buffers().MVM;
        run_.firstLineInBuffer(movement.first, movement.second);
        drom::BatchedRecomputation work = drom::periodRecomputation(m, m.BODEGA.str(), m.ANO.str(), m.MES.str());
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

  using Movement = std::pair<const MovementKey, FirstMovement>;

  void showMovement(std::uint64_t index, const MovementKey& key) {
    run_.show(fmt::format("Para el Registro {} de {}", index, qmvm_.size()), " Actualizando Articulo " + key[0],
              shareDone(index, qmvm_.size()));
  }

  // The period of one movement combination recomputed, alone.
  Outcome recomputeMovement(const Movement& movement, std::uint64_t index) {
    qb40::Buffers& b = qb40::buffers();
    if (run_.readFirstMovement(movement.first, movement.second)) {
      run_.log(std::string(33, ' '));
      run_.log(fmt::format("     SALDOARTAB POR MVM:CNSMVI {} ARTICULO {}", b.MVM.CNSMVI, clip(b.MVM.ARTICULO.str())));
      if (Outcome o = recomputePeriod(b.MVM.BODEGA.str(), b.MVM.ANO.str(), b.MVM.MES.str(), movement.first[0]);
          o != Outcome::Done) {
        return o;
      }
    }
    showMovement(index, movement.first);
    return Outcome::Done;
  }

  // One recomputation of the period for the movement in the MVM buffer.
  Outcome recomputePeriod(const std::string& warehouse, const std::string& year, const std::string& month,
                          const std::string& item) {
    // Empty work queues would widen the call to every later period: the
    // line itself keeps them from being all empty.
    drom::MvmQueue& lines = LQMVM_;
    lines.free();
    if (LQTRA_.empty() && LQTRC_.empty() && LQSAI_.empty()) lines.add(qb40::buffers().MVM);
    run_.group().clear();
    if (drom::SALDOARTAB(1, run_.group(), LQTRA_, LQTRC_, LQSAI_, lines, 0, warehouse, year, month) !=
        Level::Benign) {
      return run_.fail("No se pudo recalcular el saldo del articulo " + clip(item));
    }
    return Outcome::Done;
  }

  Run& run_;
  const Scope& scope_;
  drom::TraQueue LQTRA_;
  drom::TrcQueue LQTRC_;
  drom::SaiQueue LQSAI_;
  drom::MvmQueue LQMVM_;
  std::map<MovementKey, FirstMovement> qmvm_;
  std::set<std::string> items_;
  drom::RebuildEmptiness sumsScope_;  // the scope and the period as the recomputations compare it
  bool noneLeft_ = false;            // no balance of the scope left in the period
  SumsOfLoad sums_;
  std::optional<drom::RangeMoves> range_;
};

}  // namespace

Outcome RecalcularSaldosPorMovimiento(Run& run) { return OnePeriodRebuild(run)(); }

}  // namespace velt1::transactions::balance
