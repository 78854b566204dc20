#include "components/drom/combination_read_sqlite.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace velt1::drom::detail {
namespace {

// Rows read from the latest period down are tagged 3 from the period on
// and 4 for the first before it, by the statement's own test of the period.
enum Tag : std::int64_t { kMoves = 0, kStored = 1, kPrevious = 2, kFromLatest = 3, kEarlierFromLatest = 4 };

// The three reads' texts share their values ($1 to $14: the combination and
// the period), so each is an arm as it stands.
std::string compose(bool onlyFrom, const CombinationReads& wanted) {
  const Combination none;
  const Period period;
  std::string text = "SELECT 0, *, NULL FROM (" + movesStatement(none, period, onlyFrom).text + ")";
  if (!onlyFrom && wanted.stored && wanted.previous) {
    // The combination's balance rows from its latest period down: those from
    // the period on are its stored periods, the first before it its earlier
    // row, after which nothing more is read.
    return text + " UNION ALL SELECT 3 + EARLIER, ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO FROM (" +
           latestFirstStatement(none, period).text + ")";
  }
  if (wanted.stored) {
    text += " UNION ALL SELECT 1, *, NULL, NULL, NULL, NULL FROM (" + storedStatement(none, period, onlyFrom).text + ")";
  }
  if (wanted.previous) text += " UNION ALL SELECT 2, * FROM (" + previousStatement(none, period).text + ")";
  return text;
}

// Periods in the engine's order: by year, then month, each text as it
// compares them (a malformed period sorts as it does there).
bool before(const Period& a, const Period& b) { return std::tie(a.ano, a.mes) < std::tie(b.ano, b.mes); }

// Each arm's rows in the order its own read gives them; false when the read
// failed.
bool finish(const db::Rows& rows, std::vector<PeriodMoves>& moves, std::vector<Period>& periods) {
  if (!rows.error().ok()) return false;
  std::stable_sort(moves.begin(), moves.end(),
                   [](const PeriodMoves& a, const PeriodMoves& b) { return before(a.period, b.period); });
  std::stable_sort(periods.begin(), periods.end(), before);
  return true;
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

bool takeCombinationReads(db::Rows& rows, const CombinationReads& wanted,
                          std::optional<Balance>& previous, std::vector<PeriodMoves>& moves,
                          std::vector<Period>& periods) {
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
      case kFromLatest:
        periods.push_back(period);
        break;
      case kPrevious:
        previous = Balance{period, rows.real(3), rows.real(4), rows.real(5), rows.real(6)};
        break;
      case kEarlierFromLatest:
        previous = Balance{period, rows.real(3), rows.real(4), rows.real(5), rows.real(6)};
        return finish(rows, moves, periods);
      default:
        break;
    }
  }
  return finish(rows, moves, periods);
}

}  // namespace velt1::drom::detail
