// The request's totals after its items, and the balances of the run's lines.
#include <vector>

#include "components/drom/balance_batch.h"
#include "components/drom/recompute_together.h"
#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/posting_run.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/dialect.h"

namespace velt1::dispatch {

void updateRequest(PostingRun& run) {
  qb40::PAFRecord& request = qb40::buffers().PAF;
  request.Q_T_APROBADA += run.dispatch() ? run.quantitySum : -run.quantitySum;
  if (hundredths(request.Q_T_APROBADA) >= hundredths(request.Q_T_PEDIDA)) request.TRAMITE = "2";
  request.ANO = clip(run.dto.ANO.str());
  request.MES = clip(run.dto.MES.str());
  db::TableManager& table = qb40::managers().PAF;
  if (table.update() != Level::Benign) {
    failQuietly(run, table.lastError());
    fail(run, "ERROR AL ACTUALIZAR SOLICITUD (PAF)");
  }
}

namespace {

// The line as it was read back after its insert into the MVM buffer, the
// row that the manager's next write acts on.
void storedLineInBuffer(const PostingRun& run, std::size_t i) {
  qb40::buffers().MVM = run.storedLines[i];
  qb40::managers().MVM.rememberRecord();
}

// The balances of the line in the MVM buffer, as the pass one line at a
// time recomputes them; false (the run marked failed) when that failed.
bool recomputeOne(PostingRun& run) {
  drom::TraQueue tra;
  drom::TrcQueue trc;
  drom::SaiQueue sai;
  drom::MvmQueue mvm;
  drom::StockQueryGroup& group = drom::stockQueryGroup();
  group.clear();
  const qb40::MVMRecord& line = qb40::buffers().MVM;
  if (drom::SALDOARTAB(1, group, tra, trc, sai, mvm, 0, line.BODEGA.str(), line.ANO.str(), line.MES.str()) !=
      Level::Benign) {
    run.failed = true;
    return false;
  }
  return true;
}

// The lines' recomputations together: their reads in one round trip, their
// rows in one upsert. Lines of one combination go in separate batches, so
// each reads what the one before wrote. A batch that failed runs again one
// line at a time, so a failure shows as it does there, and the buffers end
// as that pass leaves them.
void recomputeTogether(PostingRun& run, db::Connection& conn) {
  drom::RecomputeTogether<bool> together(conn, nullptr, true);
  for (std::size_t i = 0; i < run.storedLines.size(); ++i) {
    const bool queued = together.add(drom::lineRecomputation(run.storedLines[i]), [&run, i] {
      storedLineInBuffer(run, i);
      return recomputeOne(run);
    });
    if (!queued) return;
    storedLineInBuffer(run, i);
  }
  drom::stockQueryGroup().clear();
  together.flush();
}

}  // namespace

void recomputeBalances(PostingRun& run) {
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& lines = qb40::managers().MVM;
  drom::TraQueue tra;
  drom::TrcQueue trc;
  drom::SaiQueue sai;
  drom::MvmQueue mvm;
  // Without the classifier pass no line changed since it was read back.
  const bool asStored = run.settings.classifierSwitch != 1 && run.storedLines.size() == run.QMVMX.size();
  db::DbError error;
  db::Connection* conn = asStored && !run.QMVMX.empty() ? db::threadConnection(error) : nullptr;
  // On SQLite one line at a time is as fast: its statements cost no round trip.
  if (conn != nullptr && conn->dialect().kind() == db::EngineKind::Postgres && drom::batchable(*conn)) {
    recomputeTogether(run, *conn);
    return;
  }
  for (std::size_t i = 0; i < run.QMVMX.size(); ++i) {
    const qb40::MVMRecord& inserted = run.QMVMX[i];
    b.MVM = qb40::MVMRecord{};
    b.MVM.COMPANIA = inserted.COMPANIA;
    b.MVM.BODEGA = inserted.BODEGA;
    b.MVM.CNSMVI = inserted.CNSMVI;
    b.MVM.CNSMVM = inserted.CNSMVM;
    if (asStored) {
      b.MVM = run.storedLines[i];
      lines.rememberRecord();
    } else if (lines.tryFetch("MVMLLAVE") != Level::Benign) {
      failQuietly(run, lines.lastError());
      fail(run, "MOVIMIENTO DE ARTICULO " + clip(inserted.ARTICULO.str()) + " NO ENCONTRADO");
      continue;
    }
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    group.clear();
    if (drom::SALDOARTAB(1, group, tra, trc, sai, mvm, 0, b.MVM.BODEGA.str(), b.MVM.ANO.str(), b.MVM.MES.str()) !=
        Level::Benign) {
      run.failed = true;
      return;
    }
  }
}

}  // namespace velt1::dispatch
