/*
 * Adds up line figures per combination and period on the client, and gives out a sum only where
 * double addition yields the same value in any order. start returns nothing unless the engine, the
 * period and the server's float output allow it. add then files each line, marking a combination
 * unknown when its period or a figure can't be read, and finish tests the sums and separates exact
 * combinations from unknown ones. Once kept_ is false, the whole attempt yields nothing.
 */
#include "components/drom/exact_sums.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "components/drom/loaded_sums.h"
#include "platform/db/dialect.h"

namespace velt1::drom {
namespace {

// The exponent of the lowest bit set in a finite term other than zero.
int lowestBit(double term) {
  // frexp and ldexp turn the term into a 53-bit integer whose trailing zeros place the lowest bit:
  // 0.75 gives 3 * 2^51, so 0 - 53 + 51 = -2, the exponent of 0.25.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(term), &exponent);
  const auto bits = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return exponent - 53 + std::countr_zero(bits);
}

// A float8 as the server writes it, read back exactly; false for another
// text.
bool parseFigure(std::string_view text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over after the number, as in "1.5x", is refused, and so is a value out of range.
  return ec == std::errc() && end == text.data() + text.size();
}

// Whether the server writes every float8 so that it reads back exactly.
bool figuresInFull(db::Connection& conn) {
  auto rows = conn.query("SELECT current_setting('extra_float_digits')::int");
  const bool full = rows->next() && rows->integer(0) >= 1;
  return rows->error().ok() && full;
}

}  // namespace

void ExactSum::add(double term) {
  // The first term is assigned, not added to zero, so a lone -0.0 keeps its sign.
  value_ = any_ ? value_ + term : term;
  any_ = true;
  if (!std::isfinite(term)) {
    finite_ = false;
    return;
  }
  magnitude_ += std::fabs(term);
  if (term != 0) low_ = std::min(low_, lowestBit(term));
}

// Every partial sum is a multiple of 2^low_ and no larger than magnitude_, so below 2^(52 + low_)
// it fits a double's 53 bits and nothing is rounded. For 0.25 and 3, low_ is -2 and the limit
// 2^50.
bool ExactSum::exact() const {
  if (!finite_) return false;
  if (magnitude_ == 0) return true;
  // Far from the largest double, so that no partial sum overflows.
  return magnitude_ < std::ldexp(1.0, std::min(52 + low_, 1000));
}

std::optional<ExactSums> ExactSums::start(db::Connection& conn, const RebuildEmptiness& scope,
                                          std::string_view concat, std::string_view loadedPeriod,
                                          bool onlyPeriod) {
  if (conn.dialect().kind() != db::EngineKind::Postgres) return std::nullopt;
  if (concat != "||" || !wellFormed(scope.period) || loadedPeriod != scope.period.key()) return std::nullopt;
  const std::vector<std::string> terms = lineSumTerms();
  if (terms.size() != kAddedCells || !figuresInFull(conn)) return std::nullopt;
  // The period's own lines join to the text tested; only later ones may
  // compare otherwise as rows and as text.
  const std::string loadedTest = " MVM.ANO || MVM.MES >= '" + std::string(loadedPeriod) + "'";
  if (!onlyPeriod && !everyLineLoaded(conn, scope, loadedTest, ">")) return std::nullopt;
  ExactSums sums;
  sums.scope_ = scope;
  sums.onlyPeriod_ = onlyPeriod;
  for (const std::string& term : terms) sums.columns_ += ", " + term;
  return sums;
}

// As the reads compare periods: only one of four digits and two is told
// here, which orders alike in every collation.
std::uint32_t ExactSums::periodIndex(std::string_view ano, std::string_view mes) {
  const auto found = periods_.find(ano, mes);
  // told_ and inRange_ grow by one entry with each new period, which keeps them aligned with the
  // indexes of periods_.
  if (found.isNew) {
    const detail::Period& period = periods_[found.index];
    const bool told = wellFormed(period);
    told_.push_back(told ? 1 : 0);
    inRange_.push_back(told && (onlyPeriod_ ? period == scope_.period : !(period < scope_.period)) ? 1 : 0);
  }
  return found.index;
}

// True means the combination had been seen before and the attempt still stands; a line that makes
// its combination unknown answers by the same rule.
bool ExactSums::add(std::span<const db::Cell, kKeyCells> key, std::span<const db::Cell, kAddedCells> added) {
  if (!kept_) return false;
  const auto found = combinations_.find(key);
  if (!found) {
    kept_ = false;
    return false;
  }
  if (found->isNew) lines_.push_back({combinations_.text(), {}, false});
  const bool isNew = found->isNew;
  Lines& comb = lines_[found->index];
  if (comb.unknown) return !isNew;
  const std::uint32_t period = periodIndex(key[12].text, key[13].text);
  if (key[12].kind != db::Cell::Kind::Text || key[13].kind != db::Cell::Kind::Text || told_[period] == 0) {
    comb.unknown = true;
    return !isNew;
  }
  // A combination with lines only outside the range keeps its entry without periods, and finish
  // then lists it neither as exact nor as unknown.
  if (inRange_[period] == 0) return !isNew;
  auto at = std::find_if(comb.periods.begin(), comb.periods.end(),
                         [&](const PeriodSums& p) { return p.period == period; });
  if (at == comb.periods.end()) at = comb.periods.insert(comb.periods.end(), PeriodSums{period, {}});
  for (std::size_t t = 0; t < kAddedCells; ++t) {
    const db::Cell& term = added[t];
    if (term.kind == db::Cell::Kind::Null) continue;
    double value = 0;
    if (term.kind != db::Cell::Kind::Text || !parseFigure(term.text, value)) {
      comb.unknown = true;
      return !isNew;
    }
    at->sums[t].add(value);
  }
  return !isNew;
}

// With whole set, one unknown or inexact combination voids the result; otherwise only that
// combination is set aside. Texts are moved out of lines_, so this is to be called once, after the
// last add.
std::optional<RangeMoves> ExactSums::finish(bool whole) {
  if (!kept_) return std::nullopt;
  std::unordered_map<std::string, std::vector<detail::PeriodMoves>> moves;
  std::unordered_set<std::string> unknown;
  for (Lines& comb : lines_) {
    const auto exact = [](const PeriodSums& p) {
      return std::all_of(p.sums.begin(), p.sums.end(), [](const ExactSum& s) { return s.exact(); });
    };
    if (comb.unknown || !std::all_of(comb.periods.begin(), comb.periods.end(), exact)) {
      if (whole) return std::nullopt;
      unknown.insert(std::move(comb.text));
      continue;
    }
    if (comb.periods.empty()) continue;
    // Periods stand in order of arrival until here, and their indexes say nothing about date
    // order, so the periods themselves are compared.
    std::sort(comb.periods.begin(), comb.periods.end(),
              [&](const PeriodSums& a, const PeriodSums& b) { return periods_[a.period] < periods_[b.period]; });
    std::vector<detail::PeriodMoves>& sums = moves[comb.text];
    for (const PeriodSums& p : comb.periods) {
      sums.push_back({periods_[p.period], p.sums[0].value(), p.sums[1].value(), p.sums[2].value()});
    }
  }
  return RangeMoves::exact(scope_, std::move(moves), std::move(unknown));
}

}  // namespace velt1::drom
