#include "components/drom/rebuild_emptiness.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace velt1::drom {
namespace {

bool digits(std::string_view s, std::size_t width) {
  return s.size() == width &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool wellFormed(const detail::Period& p) { return digits(p.ano, 4) && digits(p.mes, 2); }

// " WHERE COMPANIA = $1 AND BODEGA = $2 [AND ARTICULO = $3] AND (ANO, MES)
// >= ($n, $n + 1)", with its values.
std::string scopeFrom(const RebuildEmptiness& scope, std::vector<db::Value>& values) {
  values = {scope.company, scope.warehouse};
  std::string text = " WHERE COMPANIA = $1 AND BODEGA = $2";
  if (scope.oneItem) {
    values.emplace_back(scope.item);
    text += " AND ARTICULO = $3";
  }
  const std::size_t n = values.size();
  values.emplace_back(scope.period.ano);
  values.emplace_back(scope.period.mes);
  return text + " AND (ANO, MES) >= ($" + std::to_string(n + 1) + ", $" + std::to_string(n + 2) + ")";
}

// Whether the statement answers no row; false when it fails.
bool none(db::Connection& conn, const std::string& text, const std::vector<db::Value>& values) {
  auto rows = conn.query(text, values);
  const bool any = rows->next();
  return rows->error().ok() && !any;
}

}  // namespace

bool RebuildEmptiness::covers(const detail::Combination& comb, const detail::Period& from) const {
  if (comb.company != company || comb.warehouse != warehouse || (oneItem && comb.item != item)) return false;
  if (!wellFormed(period) || !wellFormed(from)) return false;
  return from.ano > period.ano || (from.ano == period.ano && from.mes >= period.mes);
}

bool noBalancesFrom(db::Connection& conn, const RebuildEmptiness& scope) {
  std::vector<db::Value> values;
  return none(conn, "SELECT 1 FROM SAI" + scopeFrom(scope, values) + " LIMIT 1", values);
}

bool everyLineLoaded(db::Connection& conn, const RebuildEmptiness& scope, std::string_view loadedTest) {
  std::vector<db::Value> values;
  const std::string text = "SELECT 1 FROM MVM" + scopeFrom(scope, values) + " AND NOT (" + std::string(loadedTest) +
                           ") LIMIT 1";
  return none(conn, text, values);
}

}  // namespace velt1::drom
