#include <cmath>

#include "dispatch/posting_run.h"
#include "frame/activity_log.h"
#include "frame/sql_conventions.h"
#include "platform/core/picture.h"

namespace velt1::dispatch {

void trace(const PostingRun& run, std::string_view text) {
  if (run.settings.trace != 0) frame::addLogLine(text);
}

void fail(PostingRun& run, std::string_view logLine) {
  run.failed = true;
  frame::addLogLine(logLine);
}

void failQuietly(PostingRun& run, const db::DbError& error) {
  run.failed = true;
  if (error.status == db::Status::Busy) run.busy = true;
}

std::string numberOf(double value) { return numberText(value); }

double hundredths(double value) { return std::round(value * 100) / 100; }

void readSettings(PostingRun& run) {
  PostingSettings& s = run.settings;
  s.trace = frame::numericVariable("Velt1:WinPAFDev", "Devoluciones de PAF por devoluciones ", "0");
  s.thirdPartyMode = frame::textVariable("mvt:tipoIdtercero", "Tipo de tercero para Contabilizar blanco, N nit ", "");
  if (run.dispatch()) {
    s.exitTrans = frame::textVariable("mvt:transSALIDA_S", "Transaccion de Despachos Salida ", "TS");
    s.entryTrans = frame::textVariable("mvt:transTRASLADO_S", "Transaccion de Despachos Entrada ", "TR");
  } else {
    s.exitTrans = frame::textVariable("MVT:TransSALIDA_D", "Transaccion de Devolución Salida ", "TSD");
    s.entryTrans = frame::textVariable("MVT:TransTRASLADO_D", "Transaccion de Devolución Entrada ", "TRD");
  }
  s.classifierSwitch = frame::numericVariable("MVTR:Ind_Indices", "Traslados y Salidas con Clasificadores", "0");
  const double stock = frame::numericVariable("PAF:Ver_Exist", "Ver Existencias 3-Total del Periodo", "0");
  s.stockMode = stock > 0 && stock < 256 ? static_cast<std::uint8_t>(stock) : 0;
}

}  // namespace velt1::dispatch
