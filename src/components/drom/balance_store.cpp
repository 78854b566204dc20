// The statements of the stock functions. Each one is ranged on the whole
// combination and then on the period, so the engines walk MVMLLAVECMB or
// SAILLAVECMB and touch only the rows of that combination. Their texts are
// composed once per shape and kept.
#include "components/drom/balance_store.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <tuple>

#include "components/drom/combination_lock.h"
#include "components/drom/combination_read_sqlite.h"
#include "components/drom/period_balances.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/ui/error_class.h"

namespace velt1::drom::detail {
namespace {

constexpr std::string_view kBalanceColumns[] = {"SUC_CIA", "AREA", "SECCION", "UBICACION",
                                                "DPTO",    "CCOSTO", "GRUPO",  "SUBGRUPO"};
constexpr std::string_view kLineColumns[] = {"SUCURSAL", "AREA", "SECCION", "UBICACION",
                                             "DPTO",     "CCOSTO", "GRUPO",  "SUBGRUPO"};
// The combination takes $1 to $12, the period after it $13 and $14.
constexpr int kPeriodParameter = 13;
// The rows of a combination tailStatement reads back from its last: a
// posting's period and the one or two after it, and the row before them.
constexpr int kTailRows = 3;

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string leftZeros(std::string s, std::size_t width) {
  if (allDigits(s) && s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

std::string parameter(int n) { return "$" + std::to_string(n); }

// " WHERE COMPANIA = $1 AND BODEGA = $2 AND ARTICULO = $3 AND … AND
// LOTENROINTERNO = $12" for MVM (lines) or SAI (balances), whose branch
// columns differ in name.
std::string whereCombination(bool lines) {
  const auto& names = lines ? kLineColumns : kBalanceColumns;
  std::string text = " WHERE COMPANIA = $1 AND BODEGA = $2 AND ARTICULO = $3";
  int n = 4;
  for (std::string_view name : names) text += " AND " + std::string(name) + " = " + parameter(n++);
  return text + " AND LOTENROINTERNO = " + parameter(n);
}

// The leading columns of an index and their placeholders: the combination
// ($1 to $12, in the order of MVMLLAVECMB and SAILLAVECMB) or the item
// ($1 to $3, MVMLLAVEART).
struct KeyPrefix {
  std::string columns;
  std::string values;
};

KeyPrefix combinationKey(bool lines) {
  KeyPrefix key{"COMPANIA, BODEGA, ARTICULO", "$1, $2, $3"};
  int n = 4;
  for (std::string_view name : lines ? kLineColumns : kBalanceColumns) {
    key.columns += ", " + std::string(name);
    key.values += ", " + parameter(n++);
  }
  key.columns += ", LOTENROINTERNO";
  key.values += ", " + parameter(n);
  return key;
}

// " AND <the period compared with $year, $year + 1>": comparison is "=",
// ">=", "<" or "<=". "=" also compares the key's row from the period on,
// which only the index leading with that key can range, so the planner
// never trades it for an index of the period alone, even when its
// statistics hold as empty a period that has filled since. The other
// bounds are the period alone: after the key's equalities PostgreSQL starts
// (or ends) the scan there, and the planner, which weighs a row comparison
// by its first column, still ranges the key's index with them. `keyRow`
// adds the key's row to ">=" and "<" as well (each row checked then costs
// the key's columns over again). PostgreSQL ends no index scan at a key's
// row given as an upper bound beside the key's equalities, so the far end
// of "=" is the period alone.
std::string andPeriod(std::string_view comparison, int year, const KeyPrefix& key, bool keyRow = false) {
  const std::string ano = parameter(year);
  const std::string mes = parameter(year + 1);
  const std::string row = " AND (" + key.columns + ", ANO, MES) ";
  const std::string values = " (" + key.values + ", " + ano + ", " + mes + ")";
  if (comparison == "=") return row + ">=" + values + " AND ANO = " + ano + " AND MES = " + mes;
  const std::string period = " AND (ANO, MES) " + std::string(comparison) + " (" + ano + ", " + mes + ")";
  if (comparison == "<=" || !keyRow) return period;
  return row + std::string(comparison) + values + period;
}

std::vector<db::Value> combinationValues(const Combination& comb) {
  std::vector<db::Value> values;
  values.reserve(kPeriodParameter + 1);
  for (const std::string* value : {&comb.company, &comb.warehouse, &comb.item, &comb.sucursal, &comb.area,
                                   &comb.seccion, &comb.ubicacion, &comb.dpto, &comb.ccosto, &comb.grupo,
                                   &comb.subgrupo, &comb.batch}) {
    values.emplace_back(*value);
  }
  return values;
}

void addPeriod(std::vector<db::Value>& values, const Period& p) {
  values.emplace_back(p.ano);
  values.emplace_back(p.mes);
}

Statement combinationStatement(const std::string& text, const Combination& comb, const Period& period) {
  Statement st{text, combinationValues(comb)};
  addPeriod(st.params, period);
  return st;
}

// The upsert of `rows` balance rows of one combination: the combination's
// values and the extras once ($1 to $15), then four figures a row, of
// which Q_INICIAL and EXIST are also written as Q_INICIALR and EXIST_R.
std::string upsertText(std::size_t rows) {
  std::string text;
  int n = 16;
  for (std::size_t r = 0; r < rows; ++r) {
    if (r > 0) text += ", ";
    text += "($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15";
    const int first = n;
    for (int i = 0; i < 6; ++i) text += ", " + parameter(n++);
    text += ", " + parameter(first + 2) + ", " + parameter(first + 3) + ")";
  }
  return balanceUpsert(text);
}

// Some hundred rows a statement keep the bound values far below either
// engine's limit.
constexpr std::size_t kRowsPerStatement = 200;

const std::string& upsertFor(std::size_t rows) {
  thread_local std::vector<std::string> texts(kRowsPerStatement + 1);
  std::string& text = texts[rows];
  if (text.empty()) text = upsertText(rows);
  return text;
}

StoreFailure failure(std::string_view table, std::string_view operation, const db::DbError& error) {
  return StoreFailure{table, operation, error};
}

}  // namespace

std::string balanceUpsert(std::string_view values) {
  return "INSERT INTO SAI (COMPANIA, BODEGA, ARTICULO, SUC_CIA, AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO,"
         " SUBGRUPO, LOTENROINTERNO, GRUPOART, SUBGRUPOART, PROYECTO, ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO,"
         " Q_INICIALR, EXIST_R) VALUES " +
         std::string(values) +
         " ON CONFLICT (COMPANIA, BODEGA, ANO, MES, ARTICULO, SUC_CIA, AREA, SECCION, UBICACION, DPTO, CCOSTO,"
         " GRUPO, SUBGRUPO, LOTENROINTERNO) DO UPDATE SET Q_INICIAL = excluded.Q_INICIAL,"
         " EXIST = excluded.EXIST, COSTO_I = excluded.COSTO_I, COSTO = excluded.COSTO,"
         " Q_INICIALR = excluded.Q_INICIAL, EXIST_R = excluded.EXIST";
}

std::string combinationText(const Combination& c) {
  std::string key;
  for (const std::string* part : {&c.company, &c.warehouse, &c.item, &c.sucursal, &c.area, &c.seccion,
                                  &c.ubicacion, &c.dpto, &c.ccosto, &c.grupo, &c.subgrupo, &c.batch}) {
    key += *part;
    key += '\x1f';
  }
  return key;
}

void report(const StoreFailure& failure) {
  if (ui::ErrorClass* errors = ui::threadErrors()) {
    errors->TakeDatabaseError(*qb40::findTable(failure.table), failure.operation, failure.error);
  }
}

db::Connection* connectionOrReport() {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) report({"SAI", "fetch", error});
  return conn;
}

Statement previousStatement(const Combination& comb, const Period& before) {
  static const std::string text = "SELECT ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO FROM SAI" +
                                  whereCombination(false) + andPeriod("<", kPeriodParameter, combinationKey(false)) +
                                  " ORDER BY ANO DESC, MES DESC LIMIT 1";
  return combinationStatement(text, comb, before);
}

Statement movesStatement(const Combination& comb, const Period& from, bool onlyFrom) {
  static const auto text = [](bool only) {
    return "SELECT ANO, MES, " + std::string(kLineSums) + " FROM MVM" +
           whereCombination(true) +
           andPeriod(only ? "=" : ">=", kPeriodParameter, combinationKey(true)) +
           " GROUP BY ANO, MES ORDER BY ANO, MES";
  };
  static const std::string texts[] = {text(false), text(true)};
  return combinationStatement(texts[onlyFrom ? 1 : 0], comb, from);
}

Statement latestFirstStatement(const Combination& comb, const Period& from) {
  static const std::string text = "SELECT ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO,"
                                  " CASE WHEN (ANO, MES) < ($13, $14) THEN 1 ELSE 0 END AS EARLIER FROM SAI" +
                                  whereCombination(false) + " ORDER BY ANO DESC, MES DESC";
  return combinationStatement(text, comb, from);
}

Statement tailStatement(const Combination& comb, const Period& from) {
  static const std::string text = latestFirstStatement({}, {}).text + " LIMIT " + std::to_string(kTailRows);
  return combinationStatement(text, comb, from);
}

Statement storedStatement(const Combination& comb, const Period& from, bool onlyFrom) {
  static const auto text = [](bool only) {
    return "SELECT ANO, MES FROM SAI" + whereCombination(false) +
           andPeriod(only ? "=" : ">=", kPeriodParameter, combinationKey(false)) + " ORDER BY ANO, MES";
  };
  static const std::string texts[] = {text(false), text(true)};
  return combinationStatement(texts[onlyFrom ? 1 : 0], comb, from);
}

Statement consumptionStatement(const std::string& company, const std::string& warehouse, const std::string& item,
                               const Period& first, const Period& last, bool value) {
  static const KeyPrefix kItemKey{"COMPANIA, BODEGA, ARTICULO", "$1, $2, $3"};
  static const auto text = [](std::string_view column) {
    return "SELECT SUM(" + std::string(column) + ") FROM MVM WHERE COMPANIA = $1 AND BODEGA = $2 AND ARTICULO = $3" +
           andPeriod(">=", 4, kItemKey, true) + andPeriod("<=", 6, kItemKey) + " AND DB_CR = 'CR'";
  };
  static const std::string texts[] = {text("Q_MVMES"), text("COSTO_TOTAL")};
  Statement st{texts[value ? 1 : 0], {company, warehouse, item}};
  addPeriod(st.params, first);
  addPeriod(st.params, last);
  return st;
}

Statement stockStatement(const std::string& company, const std::string& warehouse, const std::string& item,
                         const Period& period, const HeldFields& held) {
  // One text per set of held fields, composed the first time it is asked.
  constexpr std::size_t kShapes = std::size_t{1} << std::tuple_size_v<HeldFields>;
  static std::mutex guard;
  static std::array<std::string, kShapes> texts;
  constexpr std::string_view kColumns[] = {"SUC_CIA", "AREA",   "SECCION",  "UBICACION",     "DPTO",
                                           "CCOSTO",  "GRUPO",  "SUBGRUPO", "LOTENROINTERNO"};
  std::size_t shape = 0;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (!held[i].empty()) shape |= std::size_t{1} << i;
  }
  Statement st{{}, {company, warehouse, period.ano, period.mes, item}};
  for (const std::string& value : held) {
    if (!value.empty()) st.params.emplace_back(value);
  }
  const std::lock_guard lock(guard);
  std::string& text = texts[shape];
  if (text.empty()) {
    PeriodSet set{"$1", "$2", "$3", "$4", {{"ARTICULO", "$5"}}, false, true};
    int n = 6;
    for (std::size_t i = 0; i < held.size(); ++i) {
      if ((shape >> i & 1U) != 0) set.held.emplace_back(kColumns[i], parameter(n++));
    }
    text = periodSetSelect(set);
  }
  st.text = text;
  return st;
}

Period periodOf(std::string_view year, std::string_view month) {
  return Period{leftZeros(trim(year), 4), leftZeros(trim(month), 2)};
}

namespace {

void takePrevious(db::Rows& rows, std::optional<Balance>& found) {
  found.reset();
  if (rows.next()) {
    found = Balance{{rows.text(0), rows.text(1)}, rows.real(2), rows.real(3), rows.real(4), rows.real(5)};
  }
}

void takeMoves(db::Rows& rows, std::vector<PeriodMoves>& moves) {
  moves.clear();
  while (rows.next()) moves.push_back({{rows.text(0), rows.text(1)}, rows.real(2), rows.real(3), rows.real(4)});
}

void takePeriods(db::Rows& rows, std::vector<Period>& periods) {
  periods.clear();
  while (rows.next()) periods.push_back({rows.text(0), rows.text(1)});
}

}  // namespace

bool takeTail(db::Rows& rows, std::vector<Period>& periods, std::optional<Balance>& previous) {
  periods.clear();
  previous.reset();
  std::size_t count = 0;
  while (rows.next()) {
    ++count;
    if (rows.integer(6) != 0) {
      previous = Balance{{rows.text(0), rows.text(1)}, rows.real(2), rows.real(3), rows.real(4), rows.real(5)};
      break;
    }
    periods.push_back({rows.text(0), rows.text(1)});
  }
  std::reverse(periods.begin(), periods.end());
  return previous || count < static_cast<std::size_t>(kTailRows);
}

StoreResult previousBalance(db::Connection& conn, const Combination& comb, const Period& before,
                            std::optional<Balance>& found) {
  const Statement st = previousStatement(comb, before);
  auto rows = conn.read(st.text, st.params);
  takePrevious(*rows, found);
  if (!rows->error().ok()) return failure("SAI", "next", rows->error());
  return std::nullopt;
}

StoreResult periodMoves(db::Connection& conn, const Combination& comb, const Period& from, bool onlyFrom,
                        std::vector<PeriodMoves>& moves) {
  const Statement st = movesStatement(comb, from, onlyFrom);
  auto rows = conn.read(st.text, st.params);
  takeMoves(*rows, moves);
  if (!rows->error().ok()) return failure("MVM", "next", rows->error());
  return std::nullopt;
}

StoreResult storedPeriods(db::Connection& conn, const Combination& comb, const Period& from, bool onlyFrom,
                          std::vector<Period>& periods) {
  const Statement st = storedStatement(comb, from, onlyFrom);
  auto rows = conn.read(st.text, st.params);
  takePeriods(*rows, periods);
  if (!rows->error().ok()) return failure("SAI", "next", rows->error());
  return std::nullopt;
}

StoreResult readCombination(db::Connection& conn, const Combination& comb, const Period& from, bool onlyFrom,
                            const CombinationReads& wanted, std::optional<Balance>& previous,
                            std::vector<PeriodMoves>& moves, std::vector<Period>& periods,
                            CombinationLock* lock) {
  // A read of the lines alone stays as it is.
  if (conn.dialect().kind() == db::EngineKind::Sqlite && (wanted.stored || wanted.previous)) {
    const Statement st = combinationReadsStatement(comb, from, onlyFrom, wanted);
    const db::Read read{st.text, st.params};
    db::DbError locked;
    auto rows = lock != nullptr ? lockAndRead(conn, *lock, {&read, 1}, locked) : conn.read({&read, 1});
    if (!locked.ok()) return failure("SAI", "update", locked);
    if (takeCombinationReads(*rows.front(), wanted, previous, moves, periods)) return std::nullopt;
  }
  const Statement movesSt = movesStatement(comb, from, onlyFrom);
  // Both SAI reads of a recomputation from its period on come from one walk
  // back from the combination's last row, when that reaches an earlier row
  // or the combination's first; else both are read as they are.
  const bool tail = wanted.stored && wanted.previous && !onlyFrom;
  const Statement tailSt = tail ? tailStatement(comb, from) : Statement{};
  const Statement storedSt = wanted.stored && !tail ? storedStatement(comb, from, onlyFrom) : Statement{};
  const Statement previousSt = wanted.previous && !tail ? previousStatement(comb, from) : Statement{};
  std::vector<db::Read> reads{{movesSt.text, movesSt.params}};
  if (tail) reads.push_back({tailSt.text, tailSt.params});
  if (wanted.stored && !tail) reads.push_back({storedSt.text, storedSt.params});
  if (wanted.previous && !tail) reads.push_back({previousSt.text, previousSt.params});
  db::DbError locked;
  auto rows = lock != nullptr ? lockAndRead(conn, *lock, reads, locked) : conn.read(reads);
  if (!locked.ok()) return failure("SAI", "update", locked);
  std::size_t next = 0;
  db::Rows& movesRows = *rows[next++];
  takeMoves(movesRows, moves);
  if (!movesRows.error().ok()) return failure("MVM", "next", movesRows.error());
  if (tail) {
    db::Rows& tailRows = *rows[next++];
    const bool whole = takeTail(tailRows, periods, previous);
    if (!tailRows.error().ok()) return failure("SAI", "next", tailRows.error());
    if (whole) return std::nullopt;
    const Statement stored = storedStatement(comb, from, false);
    const Statement earlier = previousStatement(comb, from);
    const std::vector<db::Read> both{{stored.text, stored.params}, {earlier.text, earlier.params}};
    auto more = conn.read(both);
    takePeriods(*more[0], periods);
    if (!more[0]->error().ok()) return failure("SAI", "next", more[0]->error());
    takePrevious(*more[1], previous);
    if (!more[1]->error().ok()) return failure("SAI", "next", more[1]->error());
    return std::nullopt;
  }
  if (wanted.stored) {
    db::Rows& storedRows = *rows[next++];
    takePeriods(storedRows, periods);
    if (!storedRows.error().ok()) return failure("SAI", "next", storedRows.error());
  }
  if (wanted.previous) {
    db::Rows& previousRows = *rows[next++];
    takePrevious(previousRows, previous);
    if (!previousRows.error().ok()) return failure("SAI", "next", previousRows.error());
  }
  return std::nullopt;
}

StoreResult takeBalanceRows(db::Rows& rows, std::vector<qb40::SAIRecord>& found) {
  const db::TableDef& table = qb40::tableOf<qb40::SAIRecord>();
  found.clear();
  while (rows.next()) {
    table.readRecord(&found.emplace_back(), rows);
  }
  if (!rows.error().ok()) {
    found.clear();
    return failure("SAI", "next", rows.error());
  }
  return std::nullopt;
}

StoreResult writeBalances(db::Connection& conn, const Combination& comb, const RowExtras& extras,
                          const std::vector<Balance>& balances, bool deferred) {
  for (std::size_t first = 0; first < balances.size(); first += kRowsPerStatement) {
    const std::size_t last = std::min(balances.size(), first + kRowsPerStatement);
    std::vector<db::Value> params = combinationValues(comb);
    params.reserve(15 + (last - first) * 6);
    for (const std::string* value : {&extras.grupoArt, &extras.subgrupoArt, &extras.proyecto}) {
      params.emplace_back(*value);
    }
    for (std::size_t i = first; i < last; ++i) {
      const Balance& b = balances[i];
      addPeriod(params, b.period);
      for (double figure : {b.qInicial, b.exist, b.costoI, b.costo}) params.emplace_back(figure);
    }
    // Deferred, its outcome comes with the level's commit (or the next
    // statement).
    const std::string& text = upsertFor(last - first);
    const db::DbError error = deferred ? conn.executeDeferred(text, params) : conn.execute(text, params);
    if (!error.ok()) return failure("SAI", "update", error);
  }
  return std::nullopt;
}

StoreResult consumption(db::Connection& conn, const std::string& company, const std::string& warehouse,
                        const std::string& item, const Period& first, const Period& last, bool value,
                        double& sum) {
  sum = 0;
  const Statement st = consumptionStatement(company, warehouse, item, first, last, value);
  auto rows = conn.read(st.text, st.params);
  if (rows->next()) sum = rows->real(0);
  if (!rows->error().ok()) {
    sum = 0;
    return failure("MVM", "next", rows->error());
  }
  return std::nullopt;
}

}  // namespace velt1::drom::detail
