// The request's totals after its items, and the balances of the run's lines.
#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/posting_run.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"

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

void recomputeBalances(PostingRun& run) {
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& lines = qb40::managers().MVM;
  drom::TraQueue tra;
  drom::TrcQueue trc;
  drom::SaiQueue sai;
  drom::MvmQueue mvm;
  // Without the classifier pass no line changed since it was read back.
  const bool asStored = run.settings.classifierSwitch != 1 && run.storedLines.size() == run.QMVMX.size();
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
