// The carried set is two index range scans of SAILLAVECMB's leading columns:
// the period's rows, and the earlier rows that no later row of their
// combination up to the period follows (a probe of the same index each).
#include "components/drom/period_balances.h"

#include "components/qb40/tables.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"

namespace velt1::drom::detail {
namespace {

// The columns that make two balance rows belong to one combination; the search for a later row
// compares all of them.
constexpr std::string_view kCombination[] = {"COMPANIA", "BODEGA", "ARTICULO", "SUC_CIA", "AREA",    "SECCION",
                                             "UBICACION", "DPTO",  "CCOSTO",   "GRUPO",   "SUBGRUPO", "LOTENROINTERNO"};

// What a carried row shows in a column, the earlier row being C.
std::string carriedColumn(std::string_view column, const PeriodSet& set) {
  if (column == "CNSSAI") return "-C.CNSSAI";
  if (column == "ANO") return "CAST(" + set.year + " AS VARCHAR(4))";
  if (column == "MES") return "CAST(" + set.month + " AS VARCHAR(2))";
  // The end stock becomes the opening stock: an opening of 10 with a movement of -3 is carried as
  // 7, and EXIST is 0, so the sum of both stays 7.
  if (column == "Q_INICIAL" || column == "Q_INICIALR") return "C.Q_INICIAL + C.EXIST";
  if (column == "EXIST" || column == "EXIST_R") return "0";
  // A zero closing cost falls back to the opening cost, and both cost columns show the same
  // figure.
  if (column == "COSTO_I" || column == "COSTO") return "CASE WHEN C.COSTO <> 0 THEN C.COSTO ELSE C.COSTO_I END";
  return "C." + std::string(column);
}

// "A.COMPANIA = … AND A.BODEGA = … AND <held columns>".
std::string scopeOf(std::string_view alias, const PeriodSet& set) {
  const std::string a(alias);
  std::string text = a + ".COMPANIA = " + set.company + " AND " + a + ".BODEGA = " + set.warehouse;
  for (const auto& [column, value] : set.held) text += " AND " + a + "." + std::string(column) + " = " + value;
  return text;
}

}  // namespace

// Both halves are built in one loop over the table's columns because UNION ALL pairs columns by
// position, not by name.
std::string periodSetSelect(const PeriodSet& set) {
  const db::TableDef& table = qb40::tableOf<qb40::SAIRecord>();
  std::string stored = "SELECT ";
  std::string carried = "SELECT ";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const std::string_view name = table.columns[i].sqlName;
    if (i > 0) {
      stored += ", ";
      carried += ", ";
    }
    stored += "S." + std::string(name);
    carried += carriedColumn(name, set);
  }
  stored += " FROM SAI S WHERE " + scopeOf("S", set);
  if (!set.everyPeriod) stored += " AND S.ANO = " + set.year + " AND S.MES = " + set.month;

  // Only rows strictly before the period can be carried; the period's own rows come from the
  // stored half.
  carried += " FROM SAI C WHERE " + scopeOf("C", set) + " AND (C.ANO < " + set.year + " OR (C.ANO = " + set.year +
             " AND C.MES < " + set.month + "))";
  if (!set.emptyCarried) carried += " AND C.Q_INICIAL + C.EXIST <> 0";
  carried += " AND NOT EXISTS (SELECT 1 FROM SAI L WHERE ";
  for (std::string_view column : kCombination) {
    carried += "L." + std::string(column) + " = C." + std::string(column) + " AND ";
  }
  // For period 2024-05 with rows in 01 and 03, the row of 03 rules out that of 01 and is carried.
  // A row in 05 rules out both, since the bound includes the period, so a combination is not both
  // stored and carried there. Rows after the period are ignored.
  carried += "(L.ANO > C.ANO OR (L.ANO = C.ANO AND L.MES > C.MES)) AND (L.ANO < " + set.year + " OR (L.ANO = " +
             set.year + " AND L.MES <= " + set.month + ")))";
  return stored + " UNION ALL " + carried;
}

}  // namespace velt1::drom::detail

namespace velt1::drom {

std::string periodBalances(std::string_view company, std::string_view warehouse, std::string_view item,
                           std::string_view year, std::string_view month, bool everyPeriod) {
  // The last flag leaves out carried rows whose end stock is 0. A blank item adds no condition, so
  // the set then spans all items of the warehouse.
  detail::PeriodSet set{FNSQLFMT(clip(company)), FNSQLFMT(clip(warehouse)), FNSQLFMT(clip(year)),
                        FNSQLFMT(clip(month)), {}, everyPeriod, false};
  if (!clip(item).empty()) set.held.emplace_back("ARTICULO", FNSQLFMT(clip(item)));
  // The alias lets a surrounding query go on naming its columns through SAI.
  return "(" + detail::periodSetSelect(set) + ") SAI";
}

}  // namespace velt1::drom
