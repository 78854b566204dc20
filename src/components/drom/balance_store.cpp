// The statements of the stock functions. Each one is ranged on the whole
// combination and then on the period, so the engines walk MVMLLAVECMB or
// SAILLAVECMB and touch only the rows of that combination.
#include "components/drom/balance_store.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/ui/error_class.h"

namespace velt1::drom::detail {
namespace {

constexpr std::string_view kBalanceColumns[] = {"SUC_CIA", "AREA", "SECCION", "UBICACION",
                                                "DPTO",    "CCOSTO", "GRUPO",  "SUBGRUPO"};
constexpr std::string_view kLineColumns[] = {"SUCURSAL", "AREA", "SECCION", "UBICACION",
                                             "DPTO",     "CCOSTO", "GRUPO",  "SUBGRUPO"};

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string leftZeros(std::string s, std::size_t width) {
  if (allDigits(s) && s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// The leading columns of an index and their bound values, for a row
// comparison with the period appended.
struct KeyPrefix {
  std::string columns;
  std::string values;
  void add(std::string_view column, const std::string& placeholder) {
    columns += (columns.empty() ? "" : ", ") + std::string(column);
    values += (values.empty() ? "" : ", ") + placeholder;
  }
};

// "COMPANIA = $1 AND BODEGA = $2 AND ARTICULO = $3 AND …" for MVM (lines)
// or SAI (balances), whose branch columns differ in name; answers the
// columns in the order of MVMLLAVECMB and SAILLAVECMB.
KeyPrefix whereCombination(Statement& st, const Combination& comb, bool lines) {
  const auto& names = lines ? kLineColumns : kBalanceColumns;
  const std::string* values[] = {&comb.sucursal, &comb.area, &comb.seccion, &comb.ubicacion,
                                 &comb.dpto,     &comb.ccosto, &comb.grupo,  &comb.subgrupo};
  KeyPrefix key;
  const auto equal = [&](std::string_view column, const std::string& value) {
    const std::string placeholder = st.bind(value);
    st.text += fmt::format("{} {} = {}", key.columns.empty() ? " WHERE" : " AND", column, placeholder);
    key.add(column, placeholder);
  };
  equal("COMPANIA", comb.company);
  equal("BODEGA", comb.warehouse);
  equal("ARTICULO", comb.item);
  for (std::size_t i = 0; i < std::size(names); ++i) equal(names[i], *values[i]);
  equal("LOTENROINTERNO", comb.batch);
  return key;
}

// " AND <the period compared with p>": comparison is "=", ">=", "<" or
// "<=". The period is compared as the tail of the key's row, which only the
// index leading with that key can range: the planner never trades it for an
// index of the period alone, even when its statistics hold a period as empty
// that has filled since.
void andPeriod(Statement& st, const KeyPrefix& key, const Period& p, std::string_view comparison) {
  const std::string ano = st.bind(p.ano);
  const std::string mes = st.bind(p.mes);
  const auto compare = [&](std::string_view op) {
    st.text += fmt::format(" AND ({}, ANO, MES) {} ({}, {}, {})", key.columns, op, key.values, ano, mes);
  };
  if (comparison == "=") {
    compare(">=");
    compare("<=");
  } else {
    compare(comparison);
  }
}

StoreFailure failure(std::string_view table, std::string_view operation, const db::DbError& error) {
  return StoreFailure{table, operation, error};
}

}  // namespace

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

std::string Statement::bind(const std::string& value) {
  params.emplace_back(std::in_place_type<std::string>, value);
  return fmt::format("${}", params.size());
}

std::string Statement::bind(double value) {
  params.emplace_back(std::in_place_type<double>, value);
  return fmt::format("${}", params.size());
}

Statement previousStatement(const Combination& comb, const Period& before) {
  Statement st{"SELECT ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO FROM SAI", {}};
  const KeyPrefix key = whereCombination(st, comb, false);
  andPeriod(st, key, before, "<");
  st.text += " ORDER BY ANO DESC, MES DESC LIMIT 1";
  return st;
}

Statement movesStatement(const Combination& comb, const Period& from, bool onlyFrom) {
  Statement st{"SELECT ANO, MES,"
               " SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE 0 END),"
               " SUM(CASE WHEN DB_CR = 'CR' THEN Q_MVMES ELSE 0 END),"
               " SUM(CASE WHEN DB_CR = 'DB' THEN COSTO_TOTAL ELSE 0 END) FROM MVM",
               {}};
  const KeyPrefix key = whereCombination(st, comb, true);
  andPeriod(st, key, from, onlyFrom ? "=" : ">=");
  st.text += " GROUP BY ANO, MES ORDER BY ANO, MES";
  return st;
}

Statement storedStatement(const Combination& comb, const Period& from, bool onlyFrom) {
  Statement st{"SELECT ANO, MES FROM SAI", {}};
  const KeyPrefix key = whereCombination(st, comb, false);
  andPeriod(st, key, from, onlyFrom ? "=" : ">=");
  st.text += " ORDER BY ANO, MES";
  return st;
}

Statement rowStatement(const Combination& comb, const Period& period) {
  const db::TableDef& table = qb40::tableOf<qb40::SAIRecord>();
  Statement st{"SELECT ", {}};
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) st.text += ", ";
    st.text += table.columns[i].sqlName;
  }
  st.text += " FROM SAI";
  const KeyPrefix key = whereCombination(st, comb, false);
  andPeriod(st, key, period, "=");
  return st;
}

Statement consumptionStatement(const std::string& company, const std::string& warehouse, const std::string& item,
                               const Period& first, const Period& last, bool value) {
  Statement st{fmt::format("SELECT SUM({}) FROM MVM", value ? "COSTO_TOTAL" : "Q_MVMES"), {}};
  KeyPrefix key;
  for (const auto& [column, v] : {std::pair<std::string_view, const std::string*>{"COMPANIA", &company},
                                  {"BODEGA", &warehouse}, {"ARTICULO", &item}}) {
    const std::string placeholder = st.bind(*v);
    st.text += fmt::format("{} {} = {}", key.columns.empty() ? " WHERE" : " AND", column, placeholder);
    key.add(column, placeholder);
  }
  andPeriod(st, key, first, ">=");
  andPeriod(st, key, last, "<=");
  st.text += " AND DB_CR = 'CR'";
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
                            bool withPrevious, std::optional<Balance>& previous, std::vector<PeriodMoves>& moves,
                            std::vector<Period>& periods) {
  const Statement movesSt = movesStatement(comb, from, onlyFrom);
  const Statement storedSt = storedStatement(comb, from, onlyFrom);
  const Statement previousSt = withPrevious ? previousStatement(comb, from) : Statement{};
  std::vector<db::Read> reads{{movesSt.text, movesSt.params}, {storedSt.text, storedSt.params}};
  if (withPrevious) reads.push_back({previousSt.text, previousSt.params});
  auto rows = conn.read(reads);
  takeMoves(*rows[0], moves);
  if (!rows[0]->error().ok()) return failure("MVM", "next", rows[0]->error());
  takePeriods(*rows[1], periods);
  if (!rows[1]->error().ok()) return failure("SAI", "next", rows[1]->error());
  if (withPrevious) {
    takePrevious(*rows[2], previous);
    if (!rows[2]->error().ok()) return failure("SAI", "next", rows[2]->error());
  }
  return std::nullopt;
}

StoreResult readBalanceRow(db::Connection& conn, const Combination& comb, const Period& period,
                           qb40::SAIRecord& row, bool& found) {
  const db::TableDef& table = qb40::tableOf<qb40::SAIRecord>();
  const Statement st = rowStatement(comb, period);
  auto rows = conn.read(st.text, st.params);
  found = rows->next();
  if (found) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const db::ColumnDef& column = table.columns[i];
      column.access.read(&row, *rows, static_cast<int>(i), column.type);
    }
  }
  if (!rows->error().ok()) {
    found = false;
    return failure("SAI", "next", rows->error());
  }
  return std::nullopt;
}

StoreResult writeBalances(db::Connection& conn, const Combination& comb, const RowExtras& extras,
                          const std::vector<Balance>& balances) {
  // Some hundred rows a statement keeps the bound values far below either
  // engine's limit.
  constexpr std::size_t kRowsPerStatement = 200;
  for (std::size_t first = 0; first < balances.size(); first += kRowsPerStatement) {
    const std::size_t last = std::min(balances.size(), first + kRowsPerStatement);
    Statement st{"INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, SUC_CIA, AREA, SECCION, UBICACION, DPTO,"
                 " CCOSTO, GRUPO, SUBGRUPO, LOTENROINTERNO, GRUPOART, SUBGRUPOART, PROYECTO,"
                 " Q_INICIAL, EXIST, COSTO_I, COSTO) VALUES ",
                 {}};
    for (std::size_t i = first; i < last; ++i) {
      const Balance& b = balances[i];
      if (i > first) st.text += ", ";
      st.text += "(";
      const std::string texts[] = {comb.company,  comb.warehouse, b.period.ano,      b.period.mes,
                                   comb.item,     comb.sucursal,  comb.area,         comb.seccion,
                                   comb.ubicacion, comb.dpto,     comb.ccosto,       comb.grupo,
                                   comb.subgrupo, comb.batch,     extras.grupoArt,   extras.subgrupoArt,
                                   extras.proyecto};
      for (const std::string& text : texts) st.text += st.bind(text) + ", ";
      st.text += fmt::format("{}, {}, {}, {})", st.bind(b.qInicial), st.bind(b.exist), st.bind(b.costoI),
                             st.bind(b.costo));
    }
    st.text +=
        " ON CONFLICT (COMPANIA, BODEGA, ANO, MES, ARTICULO, SUC_CIA, AREA, SECCION, UBICACION, DPTO, CCOSTO,"
        " GRUPO, SUBGRUPO, LOTENROINTERNO) DO UPDATE SET Q_INICIAL = excluded.Q_INICIAL,"
        " EXIST = excluded.EXIST, COSTO_I = excluded.COSTO_I, COSTO = excluded.COSTO";
    // Its outcome comes with the level's commit (or the next statement).
    const db::DbError error = conn.executeDeferred(st.text, st.params);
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
