// The browse's view: the order it reads in, its range, and the reading of
// rows a page at a time, each with its related rows and the hooks that
// decide whether it is listed and how it shows.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/core/text.h"
#include "platform/ui/browse_class.h"

namespace velt1::ui {

// The header sort's columns, then the free columns of the order's key, then
// the identity: every row has one place.
std::vector<db::OrderColumn> BrowseClass::order() const {
  std::vector<db::OrderColumn> out;
  const auto present = [&out](int c) {
    return std::any_of(out.begin(), out.end(), [c](const db::OrderColumn& o) { return o.column == c; });
  };
  const auto ranged = [this](int c) {
    return std::any_of(appliedRange_.begin(), appliedRange_.end(), [c](const auto& r) { return r.first == c; });
  };
  for (const db::OrderColumn& o : headerSort_) {
    if (!present(o.column) && !ranged(o.column)) out.push_back(o);
  }
  if (current_ < static_cast<int>(orders_.size())) {
    for (const int c : orders_[static_cast<std::size_t>(current_)].keyColumns) {
      if (!present(c) && !ranged(c)) out.push_back({c});
    }
  }
  return primary_.totalOrder(std::move(out));
}

std::vector<db::Value> BrowseClass::positionOf(const std::vector<db::Value>& row) const {
  return positionOf(row, order());
}

std::vector<db::Value> BrowseClass::positionOf(const std::vector<db::Value>& row,
                                               const std::vector<db::OrderColumn>& order) {
  std::vector<db::Value> out;
  out.reserve(order.size());
  for (const db::OrderColumn& o : order) out.push_back(row[static_cast<std::size_t>(o.column)]);
  return out;
}

// The range's values as they are now, from their sources.
std::vector<std::pair<int, db::Value>> BrowseClass::rangeValues() const {
  std::vector<std::pair<int, db::Value>> out;
  if (current_ >= static_cast<int>(orders_.size())) return out;
  const db::TableDef& table = primary_.table();
  for (const RangeColumn& r : orders_[static_cast<std::size_t>(current_)].range) {
    db::Value value;
    switch (r.source) {
      case RangeSource::Own: {
        const db::ColumnDef& c = table.columns[static_cast<std::size_t>(r.column)];
        value = c.access.get(primary_.record(), c.type);
        break;
      }
      case RangeSource::Fixed: value = r.value; break;
      case RangeSource::Variable: value = r.variable.get(); break;
      case RangeSource::Parent: {
        const db::ColumnDef& c = r.parent->table().columns[static_cast<std::size_t>(r.parentColumn)];
        value = c.access.get(r.parent->record(), c.type);
        break;
      }
    }
    out.emplace_back(r.column, columnValue(r.column, value));
  }
  return out;
}

// A value in the form a column of the list's table holds it.
db::Value BrowseClass::columnValue(int column, const db::Value& value) const {
  const db::ColumnDef& c = primary_.table().columns[static_cast<std::size_t>(column)];
  switch (c.type) {
    case db::ColumnType::Text: return db::Value{clip(plainText(value))};
    case db::ColumnType::Real: return db::Value{numberOf(value)};
    case db::ColumnType::Date:
      if (std::holds_alternative<db::DateValue>(value)) return value;
      return db::Value{db::DateValue{static_cast<std::int32_t>(std::lround(numberOf(value)))}};
    case db::ColumnType::Int:
    case db::ColumnType::Time: break;
  }
  return db::Value{static_cast<std::int64_t>(std::llround(numberOf(value)))};
}

namespace {

// Rows no list holds any more, kept for their buffers (the vectors of an
// image, of values and of cells), so reading a page allocates little.
constexpr std::size_t kSpareRowsKept = 64;
thread_local std::vector<BrowseRow> spareRows;

}  // namespace

// A row as a new one: nothing in it, its buffers kept.
BrowseRow BrowseClass::spareRow() {
  if (spareRows.empty()) return {};
  BrowseRow row = std::move(spareRows.back());
  spareRows.pop_back();
  row.values.clear();
  row.cells.clear();
  return row;
}

void BrowseClass::recycle(BrowseRow&& row) {
  if (spareRows.size() < kSpareRowsKept) spareRows.push_back(std::move(row));
}

void BrowseClass::recycle(RowList&& rows) {
  for (BrowseRow& row : rows) recycle(std::move(row));
  rows.clear();
}

void BrowseClass::replaceRows(RowList rows) {
  recycle(std::move(rows_));
  rows_ = std::move(rows);
}

void BrowseClass::imageInto(std::vector<db::Value>& out) const {
  const db::TableDef& table = primary_.table();
  out.resize(table.columns.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const db::ColumnDef& c = table.columns[i];
    out[i] = c.access.get(primary_.record(), c.type);
  }
}

std::vector<db::Value> BrowseClass::image() const {
  std::vector<db::Value> out;
  imageInto(out);
  return out;
}

void BrowseClass::restore(const std::vector<db::Value>& row) {
  const db::TableDef& table = primary_.table();
  for (std::size_t i = 0; i < table.columns.size() && i < row.size(); ++i) {
    table.columns[i].access.set(primary_.record(), row[i], table.columns[i].type);
  }
}

void BrowseClass::readJoins() {
  const db::TableDef& table = primary_.table();
  for (const Join& join : joins_) {
    db::TableManager& parent = *join.parent;
    const db::TableDef& parentTable = parent.table();
    parent.clearRecord();
    for (const auto& [to, from] : join.columns) {
      const db::ColumnDef& source = table.columns[static_cast<std::size_t>(from)];
      const db::ColumnDef& target = parentTable.columns[static_cast<std::size_t>(to)];
      target.access.set(parent.record(), source.access.get(primary_.record(), source.type), target.type);
    }
    if (parent.tryFetch(*join.key) != Level::Benign) parent.clearRecord();
  }
}

void BrowseClass::clearJoins() {
  for (const Join& join : joins_) join.parent->clearRecord();
}

// Up to `count` listed rows from `position` on in `direction`, nearest
// first. Each statement asks for the rows still missing, so a page costs a
// page of rows; rows the validation skips are made up by the next statement,
// which goes on after the last row read. The rows of a statement are taken
// whole before the hooks run, so a hook may use the table's manager itself.
BrowseClass::RowList BrowseClass::read(db::Direction direction, std::vector<db::Value> position, bool inclusive,
                                       int count, const std::string& condition) {
  RowList out;
  std::string filter = appliedFilter_;
  if (!condition.empty()) filter = filter.empty() ? condition : "(" + filter + ") AND " + condition;
  const std::vector<db::OrderColumn> sorted = order();
  while (static_cast<int>(out.size()) < count) {
    const int wanted = count - static_cast<int>(out.size());
    db::WalkPlan plan;
    plan.order = sorted;
    plan.equal = appliedRange_;
    plan.filter = filter;
    plan.position = std::move(position);
    plan.inclusive = inclusive;
    plan.direction = direction;
    plan.pageRows = wanted;
    plan.source = appliedSource_;
    primary_.walk(std::move(plan));
    RowList taken;
    taken.reserve(static_cast<std::size_t>(wanted));
    while (static_cast<int>(taken.size()) < wanted && primary_.next() == Level::Benign) {
      taken.push_back(spareRow());
      imageInto(taken.back().image);
    }
    bool end = static_cast<int>(taken.size()) < wanted;
    if (!end) position = positionOf(taken.back().image, sorted);
    out.reserve(static_cast<std::size_t>(count));
    std::size_t i = 0;
    for (; i < taken.size(); ++i) {
      BrowseRow& listed = taken[i];
      restore(listed.image);
      readJoins();
      const RecordStatus status = ValidateRecord();
      if (status == RecordStatus::OutOfRange) {
        end = true;
        break;
      }
      if (status == RecordStatus::Filtered) {
        recycle(std::move(listed));
        continue;
      }
      SetQueueRecord(listed);
      out.push_back(std::move(listed));
    }
    for (; i < taken.size(); ++i) recycle(std::move(taken[i]));
    if (end) break;
    inclusive = false;
  }
  return out;
}

bool BrowseClass::sameValues(const std::vector<db::Value>& a, const std::vector<db::Value>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].index() != b[i].index()) return false;
    const bool same = std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          const T& y = std::get<T>(b[i]);
          if constexpr (std::is_same_v<T, db::Null>) return true;
          else if constexpr (std::is_same_v<T, db::DateValue>) return x.day == y.day;
          else return x == y;
        },
        a[i]);
    if (!same) return false;
  }
  return true;
}

RecordStatus BrowseClass::ValidateRecord() { return RecordStatus::OK; }

// The values and cells are written into the buffers the row holds.
void BrowseClass::SetQueueRecord(BrowseRow& row) {
  row.values.resize(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) row.values[i] = fields_[i].binding.get();
  row.cells.resize(static_cast<std::size_t>(columns_));
  for (std::size_t i = 0; i < row.cells.size(); ++i) {
    ListCell& cell = row.cells[i];
    cell.colours = {};
    if (i >= row.values.size()) cell.text.clear();
    else if (const auto* text = std::get_if<std::string>(&row.values[i])) cell.text = *text;
    else cell.text = plainText(row.values[i]);
  }
}

}  // namespace velt1::ui
