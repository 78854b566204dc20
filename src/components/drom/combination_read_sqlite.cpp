#include "components/drom/combination_read_sqlite.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace velt1::drom::detail {
namespace {

enum Tag : std::int64_t { kMoves = 0, kStored = 1, kPrevious = 2 };

// The three reads' texts share their values ($1 to $14: the combination and
// the period), so each is an arm as it stands.
std::string compose(bool onlyFrom, const CombinationReads& wanted) {
  const Combination none;
  const Period period;
  std::string text = "SELECT 0, *, NULL FROM (" + movesStatement(none, period, onlyFrom).text + ")";
  if (wanted.stored) {
    text += " UNION ALL SELECT 1, *, NULL, NULL, NULL, NULL FROM (" + storedStatement(none, period, onlyFrom).text + ")";
  }
  if (wanted.previous) text += " UNION ALL SELECT 2, * FROM (" + previousStatement(none, period).text + ")";
  return text;
}

}  // namespace

Statement combinationReadsStatement(const Combination& comb, const Period& from, bool onlyFrom,
                                    const CombinationReads& wanted) {
  static const std::string texts[2][2][2] = {
      {{compose(false, {false, false}), compose(false, {false, true})},
       {compose(false, {true, false}), compose(false, {true, true})}},
      {{compose(true, {false, false}), compose(true, {false, true})},
       {compose(true, {true, false}), compose(true, {true, true})}}};
  Statement st = movesStatement(comb, from, onlyFrom);
  st.text = texts[onlyFrom ? 1 : 0][wanted.stored ? 1 : 0][wanted.previous ? 1 : 0];
  return st;
}

bool takeCombinationReads(db::Rows& rows, const CombinationReads& wanted, std::optional<Balance>& previous,
                                 std::vector<PeriodMoves>& moves, std::vector<Period>& periods) {
  moves.clear();
  if (wanted.stored) periods.clear();
  if (wanted.previous) previous.reset();
  while (rows.next()) {
    const Period period{rows.text(1), rows.text(2)};
    switch (rows.integer(0)) {
      case kMoves:
        moves.push_back({period, rows.real(3), rows.real(4), rows.real(5)});
        break;
      case kStored:
        periods.push_back(period);
        break;
      default:
        previous = Balance{period, rows.real(3), rows.real(4), rows.real(5), rows.real(6)};
    }
  }
  if (!rows.error().ok()) return false;
  // Each arm's order as its own read gives it: by year, then month, as the
  // engine orders the two texts (a malformed period sorts as they do).
  const auto before = [](const Period& a, const Period& b) { return std::tie(a.ano, a.mes) < std::tie(b.ano, b.mes); };
  std::stable_sort(moves.begin(), moves.end(),
                   [&](const PeriodMoves& a, const PeriodMoves& b) { return before(a.period, b.period); });
  std::stable_sort(periods.begin(), periods.end(), before);
  return true;
}

}  // namespace velt1::drom::detail
