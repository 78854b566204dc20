/*
 * Turns `--where` arguments into typed conditions and uses them to leave one chosen row per table
 * in that table's record buffer. parseCondition resolves the table and column against the declared
 * tables and converts the text by the column's type. readRows later groups the conditions by
 * table, binds them through the manager's buffer and walks for a match. It uses each condition's
 * column index unchecked, so conditions must come from a parseCondition that returned true.
 */
#include "run_rows.h"

#include <charconv>
#include <map>

#include <fmt/format.h>

#include "components/qb40/managers.h"
#include "components/qb40/tables.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/db/table_manager.h"

namespace velt1::host {
namespace {

// Also used with double, so "whole" means that the entire text is consumed, not that the number
// has no fraction. "12x", " 12", "+5" and an empty text all fail, as does a value out of the
// type's range.
template <class Number>
bool wholeNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// "AAAA-MM-DD"; 0 when the text is not a date.
Date dateOf(std::string_view text) {
  int year = 0, month = 0, day = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
  if (!wholeNumber(text.substr(0, 4), year) || !wholeNumber(text.substr(5, 2), month) ||
      !wholeNumber(text.substr(8, 2), day)) {
    return 0;
  }
  // The month is checked first, so daysInMonth only sees 1 to 12. "2023-02-29" passes the shape
  // test but fails here, as that February has 28 days.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return 0;
  return makeDate(year, month, day);
}

// The text as a value of the column's type; the error names what was expected.
bool typedValue(const db::ColumnDef& column, std::string_view text, db::Value& value, std::string& error) {
  switch (column.type) {
    case db::ColumnType::Text:
      // The width is measured in code points, not bytes: "año" takes 4 bytes in UTF-8 but counts
      // as 3.
      if (static_cast<int>(codePointCount(text)) > column.width) {
        error = fmt::format("espera un texto de {} caracteres como máximo", column.width);
        return false;
      }
      value = std::string(text);
      return true;
    case db::ColumnType::Int:
    // A time is given as its stored integer; "10:30" is refused because the parse stops at the
    // colon.
    case db::ColumnType::Time: {
      std::int64_t number = 0;
      if (!wholeNumber(text, number)) {
        error = "espera un número entero";
        return false;
      }
      value = number;
      return true;
    }
    case db::ColumnType::Real: {
      double number = 0;
      if (!wholeNumber(text, number)) {
        error = "espera un número";
        return false;
      }
      value = number;
      return true;
    }
    case db::ColumnType::Date: {
      const Date date = dateOf(text);
      if (date == 0) {
        error = "espera una fecha AAAA-MM-DD";
        return false;
      }
      value = db::DateValue{date};
      return true;
    }
  }
  // Reached only for a type outside the cases above; `error` then keeps what the caller passed in.
  return false;
}

std::string describe(const std::vector<const RowCondition*>& conditions) {
  std::string out;
  for (const RowCondition* c : conditions) out += fmt::format("{}{} = {}", out.empty() ? "" : ", ", c->column, c->text);
  return out;
}

}  // namespace

bool parseCondition(std::string_view argument, std::string_view formTable, RowCondition& condition,
                    std::string& error) {
  // The first '=' ends the column name, so the value may hold more of them: "T:C=a=b" gives table
  // T, column C and text "a=b". An empty value passes this point; a text column accepts it, while
  // number and date columns refuse it.
  const auto equals = argument.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    error = fmt::format("--where espera COLUMNA=VALOR o TABLA:COLUMNA=VALOR: {}", argument);
    return false;
  }
  std::string_view name = argument.substr(0, equals);
  condition.text = std::string(argument.substr(equals + 1));
  std::string table(formTable);
  // The colon is sought only in the part before '=', so one inside the value never names a table.
  // A table named here takes precedence over the form's own.
  if (const auto colon = name.find(':'); colon != std::string_view::npos) {
    table = std::string(name.substr(0, colon));
    name = name.substr(colon + 1);
  } else if (table.empty()) {
    error = fmt::format("--where {}: el procedimiento no actualiza una tabla; nombre la tabla (TABLA:COLUMNA=VALOR)",
                        argument);
    return false;
  }
  const db::TableDef* def = qb40::findTable(upper(trim(table)));
  if (def == nullptr) {
    error = fmt::format("--where {}: no existe la tabla {}", argument, table);
    return false;
  }
  // The declared prefix replaces the spelling given, so conditions on one table share a key when
  // readRows groups them.
  condition.table = std::string(def->prefix);
  condition.index = def->columnIndex(trim(name));
  if (condition.index < 0) {
    error = fmt::format("--where {}: la tabla {} no tiene la columna {}", argument, def->prefix, trim(name));
    return false;
  }
  const db::ColumnDef& column = def->columns[static_cast<std::size_t>(condition.index)];
  condition.column = std::string(column.name);
  std::string why;
  if (!typedValue(column, condition.text, condition.value, why)) {
    error = fmt::format("--where {}: {}:{} {}", argument, def->prefix, column.name, why);
    return false;
  }
  return true;
}

// Stops at the first table that fails; rows already read for earlier tables stay in their buffers.
std::string readRows(const std::vector<RowCondition>& conditions) {
  // The map is ordered by prefix, so tables are read in that order and not in the order of the
  // arguments. The pointers refer into `conditions`, which outlives them.
  std::map<std::string, std::vector<const RowCondition*>> byTable;
  for (const RowCondition& c : conditions) byTable[c.table].push_back(&c);
  for (const auto& [table, own] : byTable) {
    db::TableManager* manager = qb40::findManager(table);
    if (manager == nullptr) return fmt::format("no existe la tabla {}", table);
    db::WalkPlan plan;
    // Each value goes through the buffer, so it is bound as the manager
    // binds the column's values.
    for (const RowCondition* c : own) {
      const db::ColumnDef& column = manager->table().columns[static_cast<std::size_t>(c->index)];
      column.access.set(manager->record(), c->value, column.type);
      plan.equal.emplace_back(c->index, column.access.get(manager->record(), column.type));
    }
    plan.pageRows = 2;
    manager->walk(plan);
    const Level first = manager->next();
    // Two reads are enough to tell none, one and several apart. Notify stands in for the second
    // read when the first gave no row: it is neither Fatal nor Benign, so the checks below depend
    // on `first` alone.
    const Level second = first == Level::Benign ? manager->next() : Level::Notify;
    if (first == Level::Fatal || second == Level::Fatal) {
      return fmt::format("no se pudo leer la tabla {}: {}", table, manager->fileError().empty()
                                                                      ? manager->errorText()
                                                                      : manager->fileError());
    }
    // Fatal has been dealt with above, so any other level but Benign means that no row matched.
    if (first != Level::Benign) return fmt::format("no hay ninguna fila de {} con {}", table, describe(own));
    if (second == Level::Benign) {
      return fmt::format("hay más de una fila de {} con {}; precise la fila con más --where", table, describe(own));
    }
    // The second read found the end: read the one row again into the buffer.
    manager->walk(std::move(plan));
    // This is a new walk, and the row may have gone since the first one, so the result is checked
    // again.
    if (manager->next() != Level::Benign) return fmt::format("no hay ninguna fila de {} con {}", table, describe(own));
  }
  return {};
}

}  // namespace velt1::host
