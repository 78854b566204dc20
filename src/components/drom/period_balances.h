// The balances of a period read as carried: the period's rows of SAI and,
// for each combination whose latest row lies before the period, that row
// seen in the period (opening stock its end stock, nothing moved, its cost).
// One text serves VEREXIST (bound values) and the stock lists (literals).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velt1::drom::detail {

// What the set holds. Each value is given as it enters the text: a
// placeholder ("$3") or a literal.
struct PeriodSet {
  std::string company, warehouse, year, month;
  // SAI columns held to a value: the item, classifiers, the batch.
  std::vector<std::pair<std::string_view, std::string>> held;
  // The stored rows of every period come too, not only the period's.
  bool everyPeriod = false;
  // Carried rows whose end stock is 0 come too.
  bool emptyCarried = false;
};

// "SELECT … FROM SAI S … UNION ALL SELECT … FROM SAI C …": SAI's columns in
// their declared order. A carried row has the negated number of the row it
// carries, so numbers stay unique and none names a stored row.
std::string periodSetSelect(const PeriodSet& set);

}  // namespace velt1::drom::detail
