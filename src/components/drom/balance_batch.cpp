// A batch reads each recomputation's lines summed per period, its stored
// periods and (unless the preload holds it) its earlier row with the same
// statements a single recomputation sends (on PostgreSQL the walk back from
// the combination's last row, read again by itself when it falls short), all
// in one round trip, and
// writes the rows in queue order, so rows are numbered as one after another
// would number them.
#include "components/drom/balance_batch.h"

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "components/drom/balance_rule.h"
#include "components/drom/combination_lock.h"
#include "platform/db/dialect.h"

namespace velt1::drom {
namespace {

using detail::Balance;
using detail::Period;
using detail::PeriodMoves;
using detail::Statement;

// Rows of one upsert at most; a batch's rows go in statements of 128, 64,
// … 1 rows, so few texts are ever prepared.
constexpr std::size_t kMostRows = 128;
// Values of one row: the combination, the extras, the period, four figures.
constexpr int kRowValues = 21;

// The rows' INSERT: with the upsert's conflict clause, or plain for rows
// known to be new, which a row found there after all refuses. SQLite takes
// "?N" for "$N": it looks a "$N" up among the names before it (a time that
// grows with their square), a "?N" by its number.
std::string upsertText(std::size_t rows, bool plain, char mark) {
  std::string text;
  int n = 1;
  const auto value = [&](int number) { return std::string(1, mark) + std::to_string(number); };
  for (std::size_t r = 0; r < rows; ++r) {
    text += r == 0 ? "(" : ", (";
    const int first = n;
    for (int i = 0; i < kRowValues; ++i) text += (i == 0 ? "" : ", ") + value(n++);
    text += ", " + value(first + 17) + ", " + value(first + 18) + ")";
  }
  std::string upsert = detail::balanceUpsert(text);
  if (plain) upsert.erase(upsert.find(" ON CONFLICT"));
  return upsert;
}

const std::string& upsertFor(std::size_t rows, bool plain, bool sqlite) {
  thread_local std::vector<std::string> texts[2] = {std::vector<std::string>(2 * (kMostRows + 1)),
                                                    std::vector<std::string>(2 * (kMostRows + 1))};
  std::string& text = texts[sqlite ? 1 : 0][rows * 2 + (plain ? 1 : 0)];
  if (text.empty()) text = upsertText(rows, plain, sqlite ? '?' : '$');
  return text;
}

}  // namespace

// A row a batch writes: its recomputation, its balance, and whether the
// combination's stored periods, read in the batch under its lock, lack it.
struct RecomputationBatch::Row {
  std::size_t work;
  Balance balance;
  bool fresh;
};

namespace {

void addRow(std::vector<db::Value>& values, const BatchedRecomputation& work, const Balance& b) {
  const detail::Combination& c = work.comb;
  for (const std::string* value : {&c.company, &c.warehouse, &c.item, &c.sucursal, &c.area, &c.seccion,
                                   &c.ubicacion, &c.dpto, &c.ccosto, &c.grupo, &c.subgrupo, &c.batch,
                                   &work.extras.grupoArt, &work.extras.subgrupoArt, &work.extras.proyecto,
                                   &b.period.ano, &b.period.mes}) {
    values.emplace_back(*value);
  }
  for (double figure : {b.qInicial, b.exist, b.costoI, b.costo}) values.emplace_back(figure);
}

bool takeMoves(db::Rows& rows, std::vector<PeriodMoves>& moves) {
  while (rows.next()) moves.push_back({{rows.text(0), rows.text(1)}, rows.real(2), rows.real(3), rows.real(4)});
  return rows.error().ok();
}

bool takePeriods(db::Rows& rows, std::vector<Period>& periods) {
  while (rows.next()) periods.push_back({rows.text(0), rows.text(1)});
  return rows.error().ok();
}

bool takePrevious(db::Rows& rows, std::optional<Balance>& found) {
  if (rows.next()) {
    found = Balance{{rows.text(0), rows.text(1)}, rows.real(2), rows.real(3), rows.real(4), rows.real(5)};
  }
  return rows.error().ok();
}

// The reads of a batch and where each one's answer goes.
struct Reads {
  std::vector<Statement> statements;
  std::vector<std::function<bool(db::Rows&)>> takers;

  void add(Statement st, std::function<bool(db::Rows&)> take) {
    statements.push_back(std::move(st));
    takers.push_back(std::move(take));
  }
  // All of them in one go, with the combinations' lock when `keys` are
  // given. SQLite's are read one after another: the file is local, and a
  // text read again while open would be compiled anew.
  bool run(db::Connection& conn, const std::vector<std::string>* keys) {
    if (statements.empty()) return true;
    if (conn.dialect().kind() == db::EngineKind::Sqlite) {
      if (keys != nullptr && !conn.lockKeys("SAI", *keys).ok()) return false;
      for (std::size_t i = 0; i < statements.size(); ++i) {
        auto rows = conn.read(statements[i].text, statements[i].params);
        if (!takers[i](*rows)) return false;
      }
      return true;
    }
    std::vector<db::Read> reads;
    reads.reserve(statements.size());
    for (const Statement& st : statements) reads.push_back({st.text, st.params});
    db::DbError locked;
    auto rows = keys != nullptr ? conn.lockAndRead("SAI", *keys, reads, locked) : conn.read(reads);
    if (!locked.ok()) return false;
    bool ok = true;
    for (std::size_t i = 0; i < rows.size(); ++i) ok = takers[i](*rows[i]) && ok;
    return ok;
  }
};

}  // namespace

bool batchable(db::Connection& conn) {
  const bool sqlite = conn.dialect().kind() == db::EngineKind::Sqlite;
  const char* const statement =
      sqlite ? "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'SAI' COLLATE NOCASE"
               " UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = 'SAI'"
               " COLLATE NOCASE"
             : "SELECT 1 WHERE to_regclass('sai') IS NULL"
               " UNION ALL SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass('sai')"
               " UNION ALL SELECT 1 FROM pg_rewrite WHERE ev_class = to_regclass('sai') AND rulename <> '_RETURN'";
  auto rows = conn.read(statement);
  const bool any = rows->next();
  return rows->error().ok() && !any;
}

bool RecomputationBatch::add(BatchedRecomputation work) {
  if (!queued_.insert(detail::combinationText(work.comb)).second) return false;
  work_.push_back(std::move(work));
  return true;
}

bool RecomputationBatch::compute(std::vector<Row>& rows) {
  const bool onlyFrom = preload_ != nullptr;
  const std::size_t n = work_.size();
  std::vector<std::optional<Balance>> previous(n);
  std::vector<std::vector<PeriodMoves>> moves(n);
  std::vector<std::vector<Period>> periods(n);
  // Whose stored periods and earlier row come from one walk back from the
  // combination's last row, as a recomputation alone reads them on
  // PostgreSQL; and whether that walk reached far enough.
  std::vector<char> tailed(n, 0);
  std::vector<char> whole(n, 0);
  const bool postgres = conn_.dialect().kind() == db::EngineKind::Postgres;
  std::vector<std::string> keys;
  Reads first;
  for (std::size_t i = 0; i < n; ++i) {
    const BatchedRecomputation& w = work_[i];
    keys.push_back(std::move(detail::combinationLock({&w.comb}).keys.front()));
    if (preload_ != nullptr) previous[i] = detail::preloadedPrevious(*preload_, w.comb, w.from);
    if (w.previous) previous[i] = w.previous;
    if (w.moves) {
      moves[i] = *w.moves;
    } else if (!w.noLines) {
      first.add(detail::movesStatement(w.comb, w.from, onlyFrom),
                [&moves, i](db::Rows& r) { return takeMoves(r, moves[i]); });
    }
    if (postgres && !onlyFrom && !w.noStored && !previous[i]) {
      tailed[i] = 1;
      first.add(detail::tailStatement(w.comb, w.from), [&periods, &previous, &whole, i](db::Rows& r) {
        whole[i] = detail::takeTail(r, periods[i], previous[i]) ? 1 : 0;
        return r.error().ok();
      });
      continue;
    }
    if (!onlyFrom && !w.noStored) {
      first.add(detail::storedStatement(w.comb, w.from, false),
                [&periods, i](db::Rows& r) { return takePeriods(r, periods[i]); });
    }
    if (!previous[i]) {
      first.add(detail::previousStatement(w.comb, w.from),
                [&previous, i](db::Rows& r) { return takePrevious(r, previous[i]); });
    }
  }
  if (!first.run(conn_, &keys)) return false;
  // One period alone: its stored row only decides, for a combination with
  // neither an earlier row nor lines, whether anything is written.
  Reads second;
  for (std::size_t i = 0; i < n; ++i) {
    if (!tailed[i] || whole[i]) continue;
    periods[i].clear();
    second.add(detail::storedStatement(work_[i].comb, work_[i].from, false),
               [&periods, i](db::Rows& r) { return takePeriods(r, periods[i]); });
    second.add(detail::previousStatement(work_[i].comb, work_[i].from),
               [&previous, i](db::Rows& r) { return takePrevious(r, previous[i]); });
  }
  for (std::size_t i = 0; i < n && onlyFrom; ++i) {
    if (previous[i] || !moves[i].empty() || work_[i].noStored) continue;
    second.add(detail::storedStatement(work_[i].comb, work_[i].from, true),
               [&periods, i](db::Rows& r) { return takePeriods(r, periods[i]); });
  }
  if (!second.run(conn_, nullptr)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!previous[i] && moves[i].empty() && periods[i].empty()) continue;
    // A walk of this batch, or the caller knowing none is stored, tells a
    // row is new.
    const bool walked = !onlyFrom || work_[i].noStored;
    std::unordered_set<std::string> stored;
    for (const Period& p : periods[i]) stored.insert(p.key());
    for (Balance& b : detail::chainBalances(previous[i], work_[i].from, std::move(periods[i]), moves[i])) {
      const bool fresh = walked && stored.count(b.period.key()) == 0;
      rows.push_back({i, std::move(b), fresh});
    }
  }
  return true;
}

// Rows in queue order, each run of new rows or of rows to update in
// statements of its own, so that rows are numbered in that order.
bool RecomputationBatch::write(const std::vector<Row>& rows) {
  const bool sqlite = conn_.dialect().kind() == db::EngineKind::Sqlite;
  for (std::size_t at = 0; at < rows.size();) {
    const bool fresh = rows[at].fresh;
    std::size_t end = at;
    while (end < rows.size() && rows[end].fresh == fresh) ++end;
    for (std::size_t size = kMostRows; size > 0; size /= 2) {
      while (end - at >= size) {
        std::vector<db::Value> values;
        values.reserve(size * kRowValues);
        for (std::size_t r = at; r < at + size; ++r) addRow(values, work_[rows[r].work], rows[r].balance);
        // Its outcome comes with the level's commit.
        if (!conn_.executeDeferred(upsertFor(size, fresh, sqlite), values).ok()) return false;
        at += size;
      }
    }
  }
  return true;
}

bool RecomputationBatch::run() {
  if (work_.empty()) return true;
  const int depth = conn_.transactionDepth();
  static const std::vector<std::string> kLocked{"SAI"};
  bool done = conn_.begin(kLocked, std::chrono::milliseconds(5000)).ok();
  if (done) {
    std::vector<Row> rows;
    done = compute(rows) && write(rows) && conn_.commit().ok();
  }
  while (conn_.transactionDepth() > depth) conn_.rollback();
  work_.clear();
  queued_.clear();
  return done;
}

}  // namespace velt1::drom
