/*
 * Answers questions about a whole rebuild scope with one statement each, so that a caller need not
 * ask per combination. The statements share the WHERE clause of scopeFrom, which also fills the
 * list of bound values; whatever a query adds must come after that call and take its placeholder
 * numbers from the list's size. A failed read gives the cautious answer, false or an empty map.
 * The covers test asks no database and decides from the scope's own fields.
 */
#include "components/drom/rebuild_emptiness.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace velt1::drom {
namespace {

// The cast to unsigned char matters: isdigit is undefined for a negative char, which a byte above
// 127 can be.
bool digits(std::string_view s, std::size_t width) {
  return s.size() == width &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

bool wellFormed(const detail::Period& p) { return digits(p.ano, 4) && digits(p.mes, 2); }

std::string scopeFrom(const RebuildEmptiness& scope, std::vector<db::Value>& values, std::string_view comparison) {
  // Replaces whatever the list held, so a caller's own values can only be appended afterwards.
  values = {scope.company, scope.warehouse};
  std::string text = " WHERE COMPANIA = $1 AND BODEGA = $2";
  if (scope.oneItem) {
    values.emplace_back(scope.item);
    text += " AND ARTICULO = $3";
  }
  // Counted before the period goes in: with an item n is 3 and the period binds as $4 and $5,
  // without one as $3 and $4.
  const std::size_t n = values.size();
  values.emplace_back(scope.period.ano);
  values.emplace_back(scope.period.mes);
  return text + " AND (ANO, MES) " + std::string(comparison) + " ($" + std::to_string(n + 1) + ", $" +
         std::to_string(n + 2) + ")";
}

namespace {

// Whether the statement answers no row; false when it fails.
bool none(db::Connection& conn, const std::string& text, const std::vector<db::Value>& values) {
  auto rows = conn.query(text, values);
  // A failed query gives no row either, so the error is looked at after the fetch to tell a
  // failure from a true absence.
  const bool any = rows->next();
  return rows->error().ok() && !any;
}

}  // namespace

bool RebuildEmptiness::covers(const detail::Combination& comb, const detail::Period& from) const {
  if (comb.company != company || comb.warehouse != warehouse || (oneItem && comb.item != item)) return false;
  if (!wellFormed(period) || !wellFormed(from)) return false;
  // With fixed widths, text order is number order: for a period of 2023/11, 2024/02 is covered by
  // its year alone, while 2023/10 is not.
  return from.ano > period.ano || (from.ano == period.ano && from.mes >= period.mes);
}

bool noBalancesFrom(db::Connection& conn, const RebuildEmptiness& scope, std::string_view comparison) {
  std::vector<db::Value> values;
  // The list is passed by reference and filled while the text argument is built, so it is complete
  // by the time the query runs.
  return none(conn, "SELECT 1 FROM SAI" + scopeFrom(scope, values, comparison) + " LIMIT 1", values);
}

bool everyLineLoaded(db::Connection& conn, const RebuildEmptiness& scope, std::string_view loadedTest,
                     std::string_view comparison) {
  std::vector<db::Value> values;
  // The test is spliced in as text and no values are added for it, so it must not count on
  // placeholders of its own.
  const std::string text = "SELECT 1 FROM MVM" + scopeFrom(scope, values, comparison) + " AND NOT (" +
                           std::string(loadedTest) + ") LIMIT 1";
  return none(conn, text, values);
}

// Reads the half-open range from `first` up to the scope's period in ascending order and lets each
// later row overwrite the earlier one of its combination.
std::unordered_map<std::string, detail::Balance> latestBalancesFrom(db::Connection& conn,
                                                                     const RebuildEmptiness& scope,
                                                                     const detail::Period& first) {
  std::vector<db::Value> values;
  std::string text = "SELECT COMPANIA, BODEGA, ARTICULO, SUC_CIA, AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO,"
                     " SUBGRUPO, LOTENROINTERNO, ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO FROM SAI" +
                     scopeFrom(scope, values, "<");
  // The scope's values are already in the list, so `first` binds as $5 and $6, or as $6 and $7 in
  // a one-item rebuild.
  const std::size_t n = values.size();
  values.emplace_back(first.ano);
  values.emplace_back(first.mes);
  text += " AND (ANO, MES) >= ($" + std::to_string(n + 1) + ", $" + std::to_string(n + 2) + ") ORDER BY ANO, MES";
  std::unordered_map<std::string, detail::Balance> latest;
  auto rows = conn.query(text, values);
  // The combinationText of each row built from its cells in place, as the
  // texts of its twelve columns would build it; the period and the figures
  // from the cells too where they need no conversion.
  std::array<db::Cell, 18> cells;
  std::string key;
  const auto textOf = [&](std::size_t c) {
    const db::Cell::Kind kind = cells[c].kind;
    if (kind == db::Cell::Kind::Text || kind == db::Cell::Kind::Null) return std::string(cells[c].text);
    return rows->text(static_cast<int>(c));
  };
  const auto realOf = [&](std::size_t c) {
    switch (cells[c].kind) {
      case db::Cell::Kind::Real:
        return cells[c].real;
      case db::Cell::Kind::Integer:
        return static_cast<double>(cells[c].integer);
      case db::Cell::Kind::Null:
        return 0.0;
      default:
        return rows->real(static_cast<int>(c));
    }
  };
  while (rows->next()) {
    rows->cells(cells);
    key.clear();
    for (std::size_t c = 0; c < 12; ++c) {
      const db::Cell::Kind kind = cells[c].kind;
      if (kind == db::Cell::Kind::Text || kind == db::Cell::Kind::Null) {
        key += cells[c].text;
      } else {
        key += rows->text(static_cast<int>(c));
      }
      // The separator closes every column, the last included, so that "AB","C" and "A","BC" make
      // different keys.
      key += '\x1f';
    }
    // Rests on the ORDER BY: of rows for 2023/11 and 2024/01 the second stays. Plain insert would
    // keep the oldest.
    latest.insert_or_assign(
        key, detail::Balance{{textOf(12), textOf(13)}, realOf(14), realOf(15), realOf(16), realOf(17)});
  }
  // A read broken off midway may have left older periods standing as the latest, so nothing of it
  // is kept.
  if (!rows->error().ok()) latest.clear();
  return latest;
}

}  // namespace velt1::drom
