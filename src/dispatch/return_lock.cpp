#include "dispatch/return_lock.h"

#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/message.h"

namespace velt1::dispatch {

std::string twoDigitMonth(std::string_view month) {
  const std::string text = clip(trim(month));
  if (text.size() == 1) return "0" + text;
  return text;
}

ReturnLock returnLock(std::string_view warehouse, std::string_view year, std::string_view month) {
  db::TableManager& counts = qb40::managers().MVF;
  const std::string statement = "SELECT * FROM MVF  WHERE  MVF.COMPANIA = " +
                                drom::FNSQLFMT(clip(GLO::CIAUSR.get().str())) + " AND " +
                                " MVF.BODEGA = " + drom::FNSQLFMT(clip(warehouse)) + " AND " +
                                " MVF.ANO = " + drom::FNSQLFMT(clip(year)) + " AND " +
                                " MVF.MES = " + drom::FNSQLFMT(twoDigitMonth(month));
  // One row tells; reading the result to its end lets it go, so that the
  // connection sees rows loaded after this check.
  if (!frame::runStatement(counts, statement + " LIMIT 1")) return ReturnLock::Failed;
  const bool found = counts.next() == Level::Benign;
  while (found && counts.next() == Level::Benign) {
  }
  return found ? ReturnLock::Loaded : ReturnLock::Free;
}

void showReturnLock(std::string_view year, std::string_view month) {
  ui::message("Para el periodo " + clip(year) + twoDigitMonth(month) +
                  " hay inventario fisico cargado, no es posible procesar Devoluciones",
              "Revise");
}

}  // namespace velt1::dispatch
