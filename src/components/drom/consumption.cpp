// Consumption of an item: what its exit lines took out over a period range.
#include "components/drom/balance_store.h"
#include "components/qb40/globals.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"

namespace velt1::drom {

// The result is also 0 for a measure other than C or V, when no connection is had, and after a
// failed read, which is reported first.
double OCONSUMO(std::string_view warehouse, std::string_view item, std::string_view, std::string_view startYear,
                std::string_view startMonth, std::string_view endYear, std::string_view endMonth, std::string_view,
                std::string_view measure) {
  const std::string kindOf = upper(trim(measure));
  // The measure is trimmed and upper-cased before this test, so " v " counts as V.
  if (kindOf != "C" && kindOf != "V") return 0;
  db::Connection* conn = detail::connectionOrReport();
  if (conn == nullptr) return 0;
  // A blank warehouse falls back to GLO::BODEGA, so it does not mean all warehouses.
  const std::string bodega = clip(warehouse).empty() ? clip(GLO::BODEGA.get().str()) : clip(warehouse);
  double sum = 0;
  if (auto failed = detail::consumption(*conn, clip(GLO::CIAUSR.get().str()), bodega, clip(item),
                                        detail::periodOf(startYear, startMonth), detail::periodOf(endYear, endMonth),
                                        kindOf == "V", sum)) {
    detail::report(*failed);
    return 0;
  }
  return sum;
}

}  // namespace velt1::drom
