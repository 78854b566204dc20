// The header of a run and its movement lines.
#include <string>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/posting_run.h"
#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message.h"

namespace velt1::dispatch {
namespace {

// Finds or creates the movement header of the request in hand and looks up what a returned item
// cost when it was dispatched. askHeader reads the parameters, derives the transaction code from
// them, reads its type and inserts a header unless the run already has one for this request. The
// results stay in the run, where writeLine takes them for its lines.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool readParameters(PostingRun& run) {
  qb40::Buffers& b = qb40::buffers();
  b.VSS = qb40::VSSRecord{};
  b.VSS.BODEGA = run.startingWarehouse;
  const bool found = qb40::managers().VSS.tryFetch("VSSLLAVE") == Level::Benign;
  // A miss leaves empty parameters, not those of an earlier warehouse.
  if (!found) b.VSS = qb40::VSSRecord{};
  run.parameters = b.VSS;
  return found;
}

std::string headerTransaction(const PostingRun& run) {
  const qb40::PAFRecord& request = qb40::buffers().PAF;
  if (request.TIPO == "I") {
    return run.dispatch()
               ? frame::textVariable("MVT:TransInt", "Transaccion de Despachos Salida Internas", "64")
               : frame::textVariable("MVT:TransInt_D", "Transaccion de Devolucion salida Internas", "64");
  }
  return clip(run.dispatch() ? run.parameters.TRANSDESPACHO.str() : run.parameters.TRANSDEVOLUCION.str());
}

bool readTransaction(std::string_view trans, qb40::TRARecord& type) {
  qb40::Buffers& b = qb40::buffers();
  b.TRA = qb40::TRARecord{};
  b.TRA.COMPANIA = GLO::CIAUSR.get().str();
  b.TRA.TRANS = clip(trans);
  const bool found = qb40::managers().TRA.tryFetch("TRALLAVE") == Level::Benign;
  // An unknown transaction empties the type, so no line can inherit the settings of the one
  // before.
  type = found ? b.TRA : qb40::TRARecord{};
  return found;
}

void makeHeader(PostingRun& run) {
  qb40::Buffers& b = qb40::buffers();
  qb40::MVIRecord& h = b.MVI;
  h = qb40::MVIRecord{};
  h.COMPANIA = GLO::CIAUSR.get().str();
  h.BODEGA = b.PAF.BODEGA.str();
  h.ANO = clip(run.dto.ANO.str());
  h.MES = clip(run.dto.MES.str());
  h.IDTERCERO = run.thirdParty;
  h.TRANS = run.headerTrans;
  h.F_TRANS = today();
  h.DOCTO = b.PAF.IDNAVEGACION.str();
  h.USUARIO = GLO::USUARIO.get().str();
  h.GRUPOUS = GLO::GRUPO.get().str();
  h.DIA = twoDigits(dayOf(run.dto.F_TRANS));
}

}  // namespace

void askHeader(PostingRun& run) {
  qb40::Buffers& b = qb40::buffers();
  GLO::ANO.set(Text<4>(clip(run.dto.ANO.str())));
  GLO::MES.set(Text<2>(clip(run.dto.MES.str())));
  // Missing parameters fail the run but do not end the step, so a missing transaction is logged as
  // well.
  if (!readParameters(run)) fail(run, "ERROR PARAMETRO DE SOLICITUDES DE SALIDA NO ENCONTRADOS");
  run.headerTrans = headerTransaction(run);
  if (!readTransaction(run.headerTrans, run.headerType)) {
    fail(run, "ERROR TRANSACCIÓN " + run.headerTrans + " NO DEFINIDA");
    return;
  }
  // Checked after the type was read: a second call for the same request refreshes the transaction
  // and its type, then keeps the existing header.
  for (const PostedHeader& made : run.QMVI) {
    if (made.CNSPAF == b.PAF.CNSPAF) return;
  }
  makeHeader(run);
  db::TableManager& table = qb40::managers().MVI;
  if (table.insert() != Level::Benign) {
    // With the list empty, writeLine falls back to the header in the MVI buffer.
    run.QMVI.clear();
    failQuietly(run, table.lastError());
    fail(run, "ERROR AL CREAR TRANSACCION DE INVENTARIO (MVI)");
    return;
  }
  run.QMVI.push_back(PostedHeader{b.MVI, b.PAF.CNSPAF});
}

double dispatchLineCost(PostingRun& run, std::string_view lineNumber) {
  // Without a line number there is nothing to look up. As with a failed or empty query, the 0
  // makes writeLine use the average or initial cost.
  if (lineNumber.empty()) return 0;
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& lines = qb40::managers().MVM;
  // The dispatch wrote its line in the request's warehouse.
  const std::string statement = " SELECT * FROM MVM  WHERE  MVM.COMPANIA = " +
                                drom::FNSQLFMT(GLO::CIAUSR.get().str()) + " AND " + " MVM.BODEGA   = " +
                                drom::FNSQLFMT(b.PAF.BODEGA.str()) + " AND " + " MVM.CNS      = " +
                                drom::FNSQLFMT(lineNumber) + " AND " + " MVM.ARTICULO = " +
                                drom::FNSQLFMT(b.PAFD.ARTICULO.str());
  if (lines.sql(statement) != Level::Benign) {
    failQuietly(run, lines.lastError());
    run.messages.push_back([statement, error = lines.errorText(), fileError = lines.fileError()] {
      ui::setClipboard(statement);
      ui::message(error + " MVM " + fileError + " " + statement, "", ui::Icon::Stop);
    });
    return 0;
  }
  // The row lands in the MVM buffer, replacing what was there.
  return lines.next() == Level::Benign ? b.MVM.COSTO : 0;
}

}  // namespace velt1::dispatch
