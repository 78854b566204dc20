/*
 * Looks for any MVF row of the current company matching the warehouse, year and month, and turns
 * the outcome into one of three states. A failed statement gives Unknown, so it is never mistaken
 * for a free period.
 */
#include "dispatch/count_lock.h"

#include <string>

#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"

namespace velt1::dispatch {

CountLock countLock(std::string_view warehouse, std::string_view year, std::string_view month) {
  db::TableManager& counts = qb40::managers().MVF;
  const std::string statement = "SELECT * FROM MVF  WHERE  MVF.COMPANIA = " +
                                drom::FNSQLFMT(clip(GLO::CIAUSR.get().str())) + " AND " +
                                " MVF.BODEGA = " + drom::FNSQLFMT(clip(warehouse)) + " AND " +
                                " MVF.ANO = " + drom::FNSQLFMT(clip(year)) + " AND " +
                                " MVF.MES = " + drom::FNSQLFMT(clip(month));
  if (!frame::runStatement(counts, statement)) return CountLock::Unknown;
  // One row settles the answer, so the rest aren't fetched; the statement is ended whether or not
  // a row came.
  const bool found = counts.next() == Level::Benign;
  counts.endSql();
  return found ? CountLock::Loaded : CountLock::Free;
}

}  // namespace velt1::dispatch
