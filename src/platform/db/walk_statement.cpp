// The statements of a keyed walk: the range, the filter and the position
// as conditions, the order, and the page's limit. A text is composed once
// per shape of the walk and kept by its table manager; each page then only
// gathers its values.
#include <fmt/format.h>

#include <charconv>

#include "platform/db/table_manager.h"

namespace velt1::db {
namespace {

std::string placeholder(std::vector<Value>& params, Value value) {
  params.push_back(std::move(value));
  return fmt::format("${}", params.size());
}

// A value bound as NULL: no value, or no date.
bool isNull(const Value& value) {
  if (std::holds_alternative<Null>(value)) return true;
  const auto* date = std::get_if<DateValue>(&value);
  return date != nullptr && date->day == 0;
}

// "column op value" (op one of > >= < <= =). A date column may hold NULL
// (no date), which the engine sorts below every value (SQLite) or above
// them (PostgreSQL); the comparison places it there too.
std::string comparison(const ColumnDef& def, std::string_view op, const Value& value, bool nullsLow,
                       std::vector<Value>& params) {
  const std::string_view column = def.sqlName;
  if (def.type != ColumnType::Date) return fmt::format("{} {} {}", column, op, placeholder(params, value));
  const bool greater = op[0] == '>';
  const bool orEqual = op == "=" || op.size() == 2;
  if (isNull(value)) {
    if (op == "=") return fmt::format("{} IS NULL", column);
    // Above NULL lie the values when NULL is low; nothing when it is high.
    if (greater == nullsLow) return orEqual ? "1 = 1" : fmt::format("{} IS NOT NULL", column);
    return orEqual ? fmt::format("{} IS NULL", column) : "1 = 0";
  }
  const std::string plain = fmt::format("{} {} {}", column, op, placeholder(params, value));
  if (op == "=" || greater == nullsLow) return plain;
  return fmt::format("({} OR {} IS NULL)", plain, column);
}

}  // namespace

// The rows after the walk's position. Where every column runs the same way
// and holds a value in every row this is one row-value comparison, which
// both engines answer from an index on the order. Otherwise (a sort by
// headers, a date column) it is spelt out column by column, behind a
// row-value bound over the leading columns that keeps the index in use.
std::string TableManager::positionCondition(const WalkPlan& plan, std::vector<Value>& params,
                                            const Dialect& dialect) const {
  const std::size_t n = plan.position.size();
  const bool backward = plan.direction == Direction::Backward;
  const bool nullsLow = dialect.kind() == EngineKind::Sqlite;
  const auto descending = [&](std::size_t i) { return plan.order[i].descending != backward; };
  const auto column = [&](std::size_t i) -> const ColumnDef& {
    return table_.columns[static_cast<std::size_t>(plan.order[i].column)];
  };
  const auto nullable = [&](std::size_t i) { return column(i).type == ColumnType::Date; };
  const auto after = [&](std::size_t i, bool orEqual) {
    return descending(i) ? (orEqual ? "<=" : "<") : (orEqual ? ">=" : ">");
  };
  // The leading run of columns that can serve as one row-value comparison.
  std::size_t lead = 0;
  while (lead < n && !nullable(lead) && descending(lead) == descending(0)) ++lead;
  std::string bound;
  if (lead > 0) {
    std::string cols;
    std::string values;
    for (std::size_t i = 0; i < lead; ++i) {
      cols += fmt::format("{}{}", i == 0 ? "" : ", ", column(i).sqlName);
      values += fmt::format("{}{}", i == 0 ? "" : ", ", placeholder(params, plan.position[i]));
    }
    const bool exact = lead == n;
    const char* op = after(0, exact ? plan.inclusive : true);
    bound = lead == 1 ? fmt::format("{} {} {}", cols, op, values) : fmt::format("({}) {} ({})", cols, op, values);
    if (exact) return bound;
  }
  std::string any;
  for (std::size_t j = 0; j < n; ++j) {
    std::string term;
    for (std::size_t i = 0; i < j; ++i) {
      term += comparison(column(i), "=", plan.position[i], nullsLow, params) + " AND ";
    }
    term += comparison(column(j), after(j, j + 1 == n && plan.inclusive), plan.position[j], nullsLow, params);
    any += fmt::format("{}({})", any.empty() ? "" : " OR ", term);
  }
  return bound.empty() ? "(" + any + ")" : bound + " AND (" + any + ")";
}

// The condition of the walk's next statement: the range, the filter and the
// position.
std::string TableManager::walkCondition(const WalkPlan& plan, std::vector<Value>& params,
                                        const Dialect& dialect) const {
  std::string where;
  const auto add = [&where](const std::string& term) { where += (where.empty() ? "" : " AND ") + term; };
  for (const auto& [c, value] : plan.equal) {
    const std::string_view name = table_.columns[static_cast<std::size_t>(c)].sqlName;
    add(isNull(value) ? fmt::format("{} IS NULL", name) : fmt::format("{} = {}", name, placeholder(params, value)));
  }
  if (!plan.filter.empty()) add("(" + plan.filter + ")");
  if (!plan.position.empty()) add(positionCondition(plan, params, dialect));
  return where;
}


namespace {

void appendNumber(std::string& out, long long n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
  out += ',';
}

}  // namespace

// What decides a walk statement's text besides the table: the engine, the
// direction, the order, the columns held and which of them hold NULL, the
// filter, the source, the position's length and its NULL dates, whether it
// is included, and the page's size.
void TableManager::walkShape(const WalkPlan& plan, const Dialect& dialect, int pageSize, std::string& shape) const {
  shape.clear();
  appendNumber(shape, static_cast<long long>(dialect.kind()));
  appendNumber(shape, plan.direction == Direction::Backward ? 1 : 0);
  appendNumber(shape, plan.inclusive ? 1 : 0);
  appendNumber(shape, pageSize);
  for (const OrderColumn& o : plan.order) appendNumber(shape, o.descending ? -1 - o.column : o.column);
  shape += ';';
  for (const auto& [c, value] : plan.equal) appendNumber(shape, isNull(value) ? -1 - c : c);
  shape += ';';
  for (std::size_t i = 0; i < plan.position.size(); ++i) {
    const ColumnDef& column = table_.columns[static_cast<std::size_t>(plan.order[i].column)];
    shape += column.type == ColumnType::Date && isNull(plan.position[i]) ? 'n' : 'v';
  }
  shape += ';';
  appendNumber(shape, static_cast<long long>(plan.source.size()));
  shape += plan.source;
  shape += ';';
  shape += plan.filter;
}

// The values a walk statement binds, in the order its text numbers them:
// the range's non-NULL values, then the position's as positionCondition
// writes them (a NULL date is spelt out, never bound).
void TableManager::walkValues(const WalkPlan& plan, std::vector<Value>& params) const {
  params.clear();
  for (const auto& [c, value] : plan.equal) {
    if (!isNull(value)) params.push_back(value);
  }
  const std::size_t n = plan.position.size();
  if (n == 0) return;
  const bool backward = plan.direction == Direction::Backward;
  const auto descending = [&](std::size_t i) { return plan.order[i].descending != backward; };
  const auto nullable = [&](std::size_t i) {
    return table_.columns[static_cast<std::size_t>(plan.order[i].column)].type == ColumnType::Date;
  };
  const auto bound = [&](std::size_t i) {
    if (!(nullable(i) && isNull(plan.position[i]))) params.push_back(plan.position[i]);
  };
  std::size_t lead = 0;
  while (lead < n && !nullable(lead) && descending(lead) == descending(0)) ++lead;
  for (std::size_t i = 0; i < lead; ++i) params.push_back(plan.position[i]);
  if (lead == n) return;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i <= j; ++i) bound(i);
  }
}

const std::string& TableManager::walkStatement(const Dialect& dialect, std::vector<Value>& params) {
  const WalkPlan& plan = walkPlan();
  const int pageSize = walkPageSize();
  std::string& shape = walkShapeHeld_;
  walkShape(plan, dialect, pageSize, shape);
  if (const auto found = walkTexts_.find(shape); found != walkTexts_.end()) {
    walkValues(plan, params);
    return found->second;
  }
  params.clear();
  const std::string where = walkCondition(plan, params, dialect);
  const bool backward = plan.direction == Direction::Backward;
  std::string order;
  for (const OrderColumn& o : plan.order) {
    const std::string_view name = table_.columns[static_cast<std::size_t>(o.column)].sqlName;
    order += fmt::format("{}{}{}", order.empty() ? "" : ", ", name, o.descending != backward ? " DESC" : "");
  }
  const std::string_view from = plan.source.empty() ? table_.sqlName : std::string_view(plan.source);
  std::string sql = fmt::format("SELECT * FROM {}{}{} ORDER BY {} {}", from, where.empty() ? "" : " WHERE ", where,
                                order, dialect.limit(pageSize));
  // A list's shapes are few; a walk of changing filters must not hoard them.
  if (walkTexts_.size() >= kWalkTextsKept) walkTexts_.clear();
  return walkTexts_.emplace(shape, std::move(sql)).first->second;
}

}  // namespace velt1::db
