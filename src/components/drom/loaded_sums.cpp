#include "components/drom/loaded_sums.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "platform/db/dialect.h"

namespace velt1::drom {
namespace {

// The first version whose sum() compensates its rounding, and so adds
// otherwise than one plain addition after another.
constexpr int kCompensatedSums = 3043000;

// One sum() as SQLite before kCompensatedSums adds: integers exactly while
// no other value came and they fit, and every value into a double as well;
// integers alone answer their exact sum, an overflow among them an error.
struct EngineSum {
  double real = 0;
  std::int64_t integer = 0;
  bool any = false;
  bool approx = false;
  bool overflow = false;

  // An integer, or a real by its bits.
  void add(db::Cell::Kind kind, std::int64_t value) {
    if (kind == db::Cell::Kind::Null) return;
    any = true;
    if (kind == db::Cell::Kind::Integer) {
      real += static_cast<double>(value);
      if (!approx && !overflow && __builtin_add_overflow(integer, value, &integer)) approx = overflow = true;
    } else {
      real += std::bit_cast<double>(value);
      approx = true;
    }
  }
  // As the statement's column reads: no value is NULL, which reads as 0.
  double value() const { return !any ? 0 : approx ? real : static_cast<double>(integer); }
};

// Whether no line of the scope has a year that begins with the period's
// and goes on ("20241" after "2024"): with a period of four digits and two,
// the only lines that the row comparison (ANO, MES) >= (…) takes and the
// text test ANO || MES >= '…' leaves out. The years between the period's
// and the same with its last digit raised are those.
bool noExtendedYears(db::Connection& conn, const RebuildEmptiness& scope) {
  std::string next = scope.period.ano;
  ++next.back();
  std::vector<db::Value> values{scope.company, scope.warehouse};
  std::string text = "SELECT 1 FROM MVM WHERE COMPANIA = $1 AND BODEGA = $2";
  if (scope.oneItem) {
    values.emplace_back(scope.item);
    text += " AND ARTICULO = $3";
  }
  const std::size_t n = values.size();
  values.emplace_back(scope.period.ano);
  values.emplace_back(next);
  text += " AND ANO > $" + std::to_string(n + 1) + " AND ANO < $" + std::to_string(n + 2) + " LIMIT 1";
  auto rows = conn.query(text, values);
  const bool any = rows->next();
  return rows->error().ok() && !any;
}

bool isNumber(const db::Cell& c) {
  return c.kind == db::Cell::Kind::Null || c.kind == db::Cell::Kind::Integer || c.kind == db::Cell::Kind::Real;
}

// The twelve parts of a combinationText.
std::vector<std::string_view> partsOf(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0, end; (end = text.find('\x1f', at)) != std::string_view::npos; at = end + 1) {
    parts.push_back(text.substr(at, end - at));
  }
  return parts;
}

}  // namespace

std::vector<std::string> lineSumTerms() {
  const std::string_view sums = detail::kLineSums;
  std::vector<std::string> terms;
  constexpr std::string_view kOpen = "SUM(";
  for (std::size_t at = sums.find(kOpen); at != std::string_view::npos; at = sums.find(kOpen, at)) {
    at += kOpen.size();
    int depth = 1;
    std::size_t end = at;
    for (; end < sums.size() && depth > 0; ++end) depth += sums[end] == '(' ? 1 : sums[end] == ')' ? -1 : 0;
    if (depth != 0) return {};
    terms.emplace_back(sums.substr(at, end - 1 - at));
    at = end;
  }
  // Nothing else may stand around the sums.
  std::string rebuilt;
  for (const std::string& term : terms) rebuilt += (rebuilt.empty() ? "SUM(" : ", SUM(") + term + ")";
  if (rebuilt != sums) return {};
  return terms;
}

std::optional<LoadedSums> LoadedSums::start(db::Connection& conn, const RebuildEmptiness& scope,
                                            std::string_view concat, std::string_view loadedPeriod,
                                            bool onlyPeriod) {
  if (conn.dialect().kind() != db::EngineKind::Sqlite || sqlite3_libversion_number() >= kCompensatedSums) {
    return std::nullopt;
  }
  if (concat != "||" || !wellFormed(scope.period) || loadedPeriod != scope.period.key()) return std::nullopt;
  const std::vector<std::string> terms = lineSumTerms();
  // Every line of the period alone has its text test.
  if (terms.size() != 3 || (!onlyPeriod && !noExtendedYears(conn, scope))) return std::nullopt;
  LoadedSums sums;
  sums.scope_ = scope;
  sums.onlyPeriod_ = onlyPeriod;
  sums.columns_ = ", MVM.rowid";
  for (const std::string& term : terms) sums.columns_ += ", " + term;
  return sums;
}

std::uint32_t LoadedSums::periodIndex(std::string_view ano, std::string_view mes) {
  const auto found = periods_.find(ano, mes);
  if (found.isNew) {
    const detail::Period& from = scope_.period;
    const bool later = ano > from.ano || (ano == from.ano && mes > from.mes);
    inRange_.push_back((ano == from.ano && mes == from.mes) || (later && !onlyPeriod_));
  }
  return found.index;
}

bool LoadedSums::add(std::span<const db::Cell, kKeyCells> key, std::span<const db::Cell, kAddedCells> added) {
  if (!mirrored_) return false;
  const auto found = combinations_.find(key);
  if (!found) {
    mirrored_ = false;
    return false;
  }
  if (found->isNew) lines_.push_back({combinations_.text(), {}});
  mirrored_ = mirrored_ && key[12].kind == db::Cell::Kind::Text && key[13].kind == db::Cell::Kind::Text &&
              added[0].kind == db::Cell::Kind::Integer && std::all_of(added.begin() + 1, added.end(), isNumber);
  if (!mirrored_) return false;
  const std::uint32_t period = periodIndex(key[12].text, key[13].text);
  if (inRange_[period]) {
    Line line{added[0].integer, {}, period, {}};
    for (std::size_t t = 0; t < 3; ++t) {
      const db::Cell& term = added[t + 1];
      line.kinds[t] = term.kind;
      line.terms[t] = term.kind == db::Cell::Kind::Real ? std::bit_cast<std::int64_t>(term.real) : term.integer;
    }
    lines_[found->index].lines.push_back(line);
  }
  return !found->isNew;
}

std::optional<RangeMoves> LoadedSums::finish(db::Connection& conn) {
  if (!mirrored_) return std::nullopt;
  // Periods in the order the engine compares (ANO, MES).
  std::vector<std::uint32_t> rank(periods_.size());
  std::vector<std::uint32_t> order(periods_.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::tie(periods_[a].ano, periods_[a].mes) < std::tie(periods_[b].ano, periods_[b].mes);
  });
  for (std::uint32_t r = 0; r < order.size(); ++r) rank[order[r]] = r;

  std::unordered_map<std::string, std::vector<detail::PeriodMoves>> moves;
  const Lines* first = nullptr;
  std::vector<std::string_view> firstParts;
  for (Lines& comb : lines_) {
    if (comb.lines.empty()) continue;
    std::sort(comb.lines.begin(), comb.lines.end(), [&](const Line& a, const Line& b) {
      return rank[a.period] != rank[b.period] ? rank[a.period] < rank[b.period] : a.rowid < b.rowid;
    });
    std::vector<detail::PeriodMoves>& sums = moves[comb.text];
    for (std::size_t at = 0; at < comb.lines.size();) {
      std::array<EngineSum, 3> period{};
      const std::uint32_t p = comb.lines[at].period;
      for (; at < comb.lines.size() && comb.lines[at].period == p; ++at) {
        const Line& line = comb.lines[at];
        for (std::size_t t = 0; t < 3; ++t) period[t].add(line.kinds[t], line.terms[t]);
      }
      if (period[0].overflow || period[1].overflow || period[2].overflow) return std::nullopt;
      sums.push_back({periods_[p], period[0].value(), period[1].value(), period[2].value()});
    }
    if (std::vector<std::string_view> parts = partsOf(comb.text); first == nullptr || parts < firstParts) {
      first = &comb;
      firstParts = std::move(parts);
    }
  }
  std::optional<detail::Combination> sample;
  if (first != nullptr) {
    const std::vector<std::string_view>& p = firstParts;
    sample = detail::Combination{std::string(p[0]), std::string(p[1]), std::string(p[2]),  std::string(p[3]),
                                 std::string(p[4]), std::string(p[5]), std::string(p[6]),  std::string(p[7]),
                                 std::string(p[8]), std::string(p[9]), std::string(p[10]), std::string(p[11])};
  }
  return RangeMoves::of(conn, scope_, std::move(moves), sample, onlyPeriod_);
}

}  // namespace velt1::drom
