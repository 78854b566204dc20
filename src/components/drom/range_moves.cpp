/*
 * Reads the line sums of many combinations in one grouped query and later hands each combination
 * its own periods. Floating-point sums depend on the order of adding, so the result is kept only
 * when the query plans show that the grouped read and a combination's own read walk the same
 * index. Sums gathered elsewhere enter through the two other factories, one of which still checks
 * the plan. Where nothing reliable can be said, the answer is nullopt and the caller has to read
 * for itself.
 */
#include "components/drom/range_moves.h"

#include <algorithm>
#include <span>

#include "platform/db/dialect.h"

namespace velt1::drom {
namespace {

// Serves as select list, grouping and ordering alike. Its fourteen columns take result positions 0
// to 13, so the sums start at 14.
constexpr std::string_view kGroup =
    "COMPANIA, BODEGA, ARTICULO, SUCURSAL, AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO, SUBGRUPO, LOTENROINTERNO,"
    " ANO, MES";

std::vector<std::string> planLines(db::Connection& conn, const detail::Statement& st) {
  const bool sqlite = conn.dialect().kind() == db::EngineKind::Sqlite;
  auto rows = conn.query((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + st.text, st.params);
  // The plan's wording is in the last column on both engines. A failed EXPLAIN yields no lines,
  // which the check below takes as a refusal.
  std::vector<std::string> lines;
  while (rows->next()) lines.push_back(rows->text(rows->columnCount() - 1));
  if (!rows->error().ok()) lines.clear();
  return lines;
}

// Whether the plan walks MVMLLAVECMB forwards into the grouping, with no
// sort and nothing run in parallel: the rows of each group then reach the
// sums in the index's order.
bool walksTheIndex(db::Connection& conn, const detail::Statement& st) {
  const std::vector<std::string> lines = planLines(conn, st);
  if (lines.empty()) return false;
  if (conn.dialect().kind() == db::EngineKind::Sqlite) {
    bool searched = false;
    for (const std::string& line : lines) {
      // SQLite reports a temporary B-tree when it has to sort or group rows itself, which would
      // lose the index's order.
      if (line.find("TEMP B-TREE") != std::string::npos) return false;
      searched = searched || line.starts_with("SEARCH MVM USING INDEX MVMLLAVECMB ");
    }
    return searched;
  }
  // The top node must be the plain grouping; a parallel plan starts with other words.
  if (!lines.front().starts_with("GroupAggregate ")) return false;
  int nodes = 0;
  bool scanned = false;
  for (const std::string& line : lines) {
    // In PostgreSQL's text plan the arrow marks each node below the top; other lines are details
    // such as index conditions. Exactly one such node is accepted, so a sort between scan and
    // grouping is refused.
    if (line.find("->") == std::string::npos) continue;
    ++nodes;
    scanned = line.find("Index Scan using mvmllavecmb on mvm ") != std::string::npos &&
              line.find("Backward") == std::string::npos;
  }
  return nodes == 1 && scanned;
}

// On PostgreSQL the planner is kept from every other way to the grouping
// for the read alone: the settings end with the level that holds them.
constexpr const char* kIndexOnly[] = {
    "SET LOCAL enable_seqscan = off",        "SET LOCAL enable_bitmapscan = off",
    "SET LOCAL enable_sort = off",           "SET LOCAL enable_incremental_sort = off",
    "SET LOCAL enable_hashagg = off",        "SET LOCAL max_parallel_workers_per_gather = 0",
};

}  // namespace

detail::Statement rangeMovesStatement(const RebuildEmptiness& scope) {
  std::vector<db::Value> values;
  // This call also fills the values bound to the text, so it has to run before they are moved into
  // the statement.
  const std::string where = scopeFrom(scope, values);
  // The sums of each combination's own read, so that each adds alike.
  return {"SELECT " + std::string(kGroup) + ", " + std::string(detail::kLineSums) + " FROM MVM" + where +
              " GROUP BY " + std::string(kGroup) + " ORDER BY " + std::string(kGroup),
          std::move(values)};
}

std::optional<RangeMoves> RangeMoves::read(db::Connection& conn, const RebuildEmptiness& scope) {
  if (!wellFormed(scope.period)) return std::nullopt;
  const bool sqlite = conn.dialect().kind() == db::EngineKind::Sqlite;
  detail::Statement st = rangeMovesStatement(scope);
  // The 9 is the length of " FROM MVM", which puts the clause right after the table name. SQLite
  // then fails the statement rather than choose another index.
  if (sqlite) st.text.replace(st.text.find(" FROM MVM") + 9, 0, " INDEXED BY MVMLLAVECMB");

  // The depth is noted first so that the loop at the end undoes just the levels opened here and
  // leaves a caller's transaction open.
  const int depth = conn.transactionDepth();
  if (!sqlite && !conn.begin({}, std::chrono::milliseconds(0)).ok()) return std::nullopt;
  std::optional<RangeMoves> found;
  std::optional<detail::Combination> sample;
  bool ready = true;
  for (const char* setting : kIndexOnly) ready = ready && (sqlite || conn.execute(setting).ok());
  if (ready && walksTheIndex(conn, st)) {
    RangeMoves range;
    range.scope_ = scope;
    auto rows = conn.query(st.text, st.params);
    while (rows->next()) {
      const detail::Combination comb{rows->text(0), rows->text(1), rows->text(2),  rows->text(3),
                                     rows->text(4), rows->text(5), rows->text(6),  rows->text(7),
                                     rows->text(8), rows->text(9), rows->text(10), rows->text(11)};
      // The first row's combination stands for the others when the plan of a single combination's
      // read is checked.
      if (!sample) sample = comb;
      range.moves_[detail::combinationText(comb)].push_back(
          {{rows->text(12), rows->text(13)}, rows->real(14), rows->real(15), rows->real(16)});
    }
    if (rows->error().ok()) found = std::move(range);
  }
  while (conn.transactionDepth() > depth) conn.rollback();
  if (!found) return std::nullopt;
  // This comes after the rollback, so the single read is planned under the connection's usual
  // settings, not the forced ones.
  return of(conn, scope, std::move(found->moves_), sample);
}

std::optional<RangeMoves> RangeMoves::of(db::Connection& conn, const RebuildEmptiness& scope,
                                         std::unordered_map<std::string, std::vector<detail::PeriodMoves>> moves,
                                         const std::optional<detail::Combination>& first, bool onlyFrom) {
  // A combination's own read, as its recomputation sends it, must walk the
  // same index; with no line in the range there is no sum to tell apart.
  if (first && !walksTheIndex(conn, detail::movesStatement(*first, scope.period, onlyFrom))) return std::nullopt;
  RangeMoves range;
  range.scope_ = scope;
  range.moves_ = std::move(moves);
  return range;
}

// Needs no connection and no plan check: the caller vouches that the sums do not depend on order
// and names the combinations it could not settle.
RangeMoves RangeMoves::exact(const RebuildEmptiness& scope,
                             std::unordered_map<std::string, std::vector<detail::PeriodMoves>> moves,
                             std::unordered_set<std::string> unknown) {
  RangeMoves range;
  range.scope_ = scope;
  range.moves_ = std::move(moves);
  range.unknown_ = std::move(unknown);
  return range;
}

// Nullopt means that the sums are not known here, while an empty vector means that the combination
// has no lines in the range.
std::optional<std::vector<detail::PeriodMoves>> RangeMoves::from(const detail::Combination& comb,
                                                                 const detail::Period& from) const {
  if (!scope_.covers(comb, from)) return std::nullopt;
  std::vector<detail::PeriodMoves> moves;
  const std::string text = detail::combinationText(comb);
  if (unknown_.contains(text)) return std::nullopt;
  const auto found = moves_.find(text);
  if (found == moves_.end()) return moves;
  for (const detail::PeriodMoves& m : found->second) {
    // One malformed period refuses the whole combination, even if other periods are usable,
    // because its place relative to the start cannot be relied on.
    if (!wellFormed(m.period)) return std::nullopt;
    if (!(m.period < from)) moves.push_back(m);
  }
  return moves;
}

}  // namespace velt1::drom
