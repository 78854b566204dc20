// The browse's view: the order it reads in, its range, and the reading of
// rows a page at a time, each with its related rows and the hooks that
// decide whether it is listed and how it shows.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>

#include "platform/core/picture.h"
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
// Emptied lists of rows, kept for their capacity.
constexpr std::size_t kSpareListsKept = 8;
thread_local std::vector<std::vector<BrowseRow>> spareLists;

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

BrowseClass::RowList BrowseClass::spareList() {
  if (spareLists.empty()) return {};
  RowList list = std::move(spareLists.back());
  spareLists.pop_back();
  return list;
}

void BrowseClass::recycleList(RowList&& rows) {
  recycle(std::move(rows));
  keepList(std::move(rows));
}

void BrowseClass::keepList(RowList&& rows) {
  rows.clear();
  if (spareLists.size() < kSpareListsKept && rows.capacity() > 0) spareLists.push_back(std::move(rows));
}

void BrowseClass::replaceRows(RowList rows) {
  recycleList(std::move(rows_));
  rows_ = std::move(rows);
}

bool BrowseClass::imageInto(std::vector<db::Value>& out) const {
  const db::TableDef& table = primary_.table();
  out.resize(table.columns.size());
  bool clipped = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const db::ColumnDef& c = table.columns[i];
    clipped |= c.access.getInto(primary_.record(), out[i], c.type);
  }
  return clipped;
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
// which goes on after the last row read. Each row goes through the hooks as
// it is read; a hook that reads with the table's manager itself ends the
// statement, and the next one goes on after the row.
BrowseClass::RowList BrowseClass::read(db::Direction direction, std::vector<db::Value> position, bool inclusive,
                                       int count, const std::string& condition) {
  RowList out = spareList();
  out.reserve(static_cast<std::size_t>(count));
  const std::vector<db::OrderColumn> sorted = order();
  db::WalkPlan& plan = plan_;
  BrowseRow skipped;  // the last row the validation skipped
  bool end = false;
  while (!end && static_cast<int>(out.size()) < count) {
    const int wanted = count - static_cast<int>(out.size());
    // Every part is set again for each statement: a hook may have read with
    // this browse meanwhile.
    plan.order = sorted;
    plan.equal = appliedRange_;
    plan.filter = appliedFilter_;
    if (!condition.empty()) plan.filter = plan.filter.empty() ? condition : "(" + plan.filter + ") AND " + condition;
    plan.position = std::move(position);
    plan.inclusive = inclusive;
    plan.direction = direction;
    plan.pageRows = wanted;
    plan.source = appliedSource_;
    primary_.walk(plan);
    const std::uint64_t walk = primary_.readsBegun();
    int rowsRead = 0;
    bool lastListed = false;
    while (rowsRead < wanted && primary_.readsBegun() == walk && primary_.next() == Level::Benign) {
      ++rowsRead;
      // The row is read in its place at the end of the list (reserved), and
      // taken out again when it is not listed.
      out.push_back(spareRow());
      BrowseRow& row = out.back();
      // The hooks see the buffer as the row's image puts it back.
      if (imageInto(row.image)) restore(row.image);
      readJoins();
      const RecordStatus status = ValidateRecord();
      if (status == RecordStatus::OutOfRange) {
        recycle(std::move(row));
        out.pop_back();
        end = true;
        break;
      }
      if (status == RecordStatus::Filtered) {
        std::swap(skipped, row);
        if (!row.image.empty()) recycle(std::move(row));
        out.pop_back();
        lastListed = false;
        continue;
      }
      SetQueueRecord(row);
      lastListed = true;
    }
    if (end || (rowsRead < wanted && primary_.readsBegun() == walk)) break;
    position = positionOf(lastListed ? out.back().image : skipped.image, sorted);
    inclusive = false;
  }
  if (!skipped.image.empty()) recycle(std::move(skipped));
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

// A value's plain text (as plainText writes it) into a text held. Numbers
// with a fraction are written once per value a slot of `texts` holds.
void BrowseClass::plainTextInto(const db::Value& value, std::string& out, NumberTexts& texts) {
  char digits[24];
  const auto whole = [&](long long n) {
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.assign(digits, end);
  };
  if (const auto* s = std::get_if<std::string>(&value)) {
    out = *s;
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    whole(*i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    if (std::fabs(*d) < 1e14 && *d == std::trunc(*d)) {
      whole(static_cast<long long>(*d));
      return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, d, sizeof bits);
    NumberText& slot = texts[(bits * 0x9E3779B97F4A7C15ULL) >> 61];
    if (!slot.held || slot.bits != bits) {
      slot.text = numberText(*d);
      slot.bits = bits;
      slot.held = true;
    }
    out = slot.text;
  } else if (const auto* date = std::get_if<db::DateValue>(&value)) {
    whole(date->day);
  } else {
    out.clear();
  }
}

// The values and cells are written into the buffers the row holds; a field
// of the list's table is read straight from its column of the buffer.
void BrowseClass::SetQueueRecord(BrowseRow& row) {
  const db::TableDef& table = primary_.table();
  row.values.resize(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (const int c = fields_[i].column; c >= 0) {
      const db::ColumnDef& column = table.columns[static_cast<std::size_t>(c)];
      column.access.getInto(primary_.record(), row.values[i], column.type);
    } else {
      row.values[i] = fields_[i].binding.get();
    }
  }
  row.cells.resize(static_cast<std::size_t>(columns_));
  if (numberTexts_.size() < row.cells.size()) numberTexts_.resize(row.cells.size());
  for (std::size_t i = 0; i < row.cells.size(); ++i) {
    ListCell& cell = row.cells[i];
    cell.colours = {};
    if (i >= row.values.size()) cell.text.clear();
    else plainTextInto(row.values[i], cell.text, numberTexts_[i]);
  }
}

}  // namespace velt1::ui
