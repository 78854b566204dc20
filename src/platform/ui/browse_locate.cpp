// Locating in a browse: an entry locator moves to the first row at or after
// a value of the locator column, a step locator to the next row whose
// locator column begins with a typed character. Both read by keyset from the
// value (or from the selected row), never from the start of the list.
#include <algorithm>

#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/literal.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/field_text.h"

namespace velt1::ui {
namespace {

// A value as an SQL literal, for a condition composed into a statement.
std::string literalOf(const db::Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return db::sqlLiteral(*text);
  if (const auto* date = std::get_if<db::DateValue>(&value)) {
    db::DbError error;
    if (db::Connection* conn = db::threadConnection(error)) return conn->dialect().dateLiteral(date->day);
    return "NULL";
  }
  if (std::holds_alternative<db::Null>(value)) return "NULL";
  return db::sqlLiteral(plainText(value));
}

// A prefix for LIKE, its wildcards taken as plain characters (ESCAPE '\').
std::string likePrefix(std::string_view prefix) {
  std::string out;
  for (char c : prefix) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return db::sqlLiteral(out + "%") + " ESCAPE '\\'";
}

std::string firstCharacter(std::string_view text) {
  if (text.empty()) return {};
  return cutCodePoints(text, 1);
}

}  // namespace

// The column the list is sorted by first: a header sort's first column, else
// the order's locator column, else the first free column of its key.
int BrowseClass::locatorColumn() const {
  const std::vector<db::OrderColumn> sorted = order();
  if (!headerSort_.empty() && !sorted.empty()) return sorted.front().column;
  if (current_ < static_cast<int>(orders_.size())) {
    const SortOrder& o = orders_[static_cast<std::size_t>(current_)];
    if (o.locatorColumn >= 0) return o.locatorColumn;
  }
  return sorted.empty() ? -1 : sorted.front().column;
}

LocatorKind BrowseClass::locatorKind() const {
  if (current_ >= static_cast<int>(orders_.size())) return LocatorKind::Entry;
  const LocatorKind kind = orders_[static_cast<std::size_t>(current_)].locator;
  return kind == LocatorKind::None ? LocatorKind::Entry : kind;
}

bool BrowseClass::locate(std::string_view text) {
  if (needsFill_) ensureFilled();
  if (locatorKind() == LocatorKind::Step) {
    const std::string first = firstCharacter(text);
    if (!first.empty()) stepTo(first);
    return !rows_.empty();
  }
  return locateValue(db::Value{std::string(text)});
}

// The first row at or after `typed` in the locator column's order; past the
// last row, the last page. The locator column normally leads the order, so
// the value is a keyset position; otherwise the first row whose column is at
// or after the value is found and the page read from it.
bool BrowseClass::locateValue(const db::Value& typed) {
  const int column = locatorColumn();
  if (column < 0) return !rows_.empty();
  const db::Value value = columnValue(column, typed);
  const std::vector<db::OrderColumn> sorted = order();
  if (sorted.front().column == column) {
    RowList after = read(db::Direction::Forward, {value}, true, pageRows_);
    RowList before;
    if (static_cast<int>(after.size()) < pageRows_) {
      before = read(db::Direction::Backward, {value}, false, pageRows_ - static_cast<int>(after.size()));
    }
    selected_ = after.empty() ? std::max(0, static_cast<int>(before.size()) - 1) : static_cast<int>(before.size());
    std::reverse(before.begin(), before.end());
    replaceRows(std::move(before));
    std::move(after.begin(), after.end(), std::back_inserter(rows_));
    keepList(std::move(after));
    loadSelected();
    return !rows_.empty();
  }
  const auto place = std::find_if(sorted.begin(), sorted.end(), [&](const auto& o) { return o.column == column; });
  const bool descending = place != sorted.end() && place->descending;
  const std::string condition = std::string(primary_.table().columns[static_cast<std::size_t>(column)].sqlName) +
                                (descending ? " <= " : " >= ") + literalOf(value);
  const RowList found = read(db::Direction::Forward, {}, true, 1, condition);
  if (found.empty()) toLast();
  else fillAround(positionOf(found.front().image), 0);
  return !rows_.empty();
}

// The next row after the selected one whose locator column begins with
// `prefix`, from the first row again when none follows; the list stays
// when no row begins with it.
bool BrowseClass::stepTo(const std::string& prefix) {
  const int column = locatorColumn();
  if (column < 0 || rows_.empty()) return false;
  const db::ColumnDef& def = primary_.table().columns[static_cast<std::size_t>(column)];
  const auto begins = [&](const BrowseRow& row) {
    return plainText(row.image[static_cast<std::size_t>(column)]).starts_with(prefix);
  };
  const std::vector<db::OrderColumn> sorted = order();
  const std::vector<db::Value> here = positionOf(rows_[static_cast<std::size_t>(selected_)].image);
  RowList found;
  if (sorted.front().column == column && !sorted.front().descending && def.type == db::ColumnType::Text) {
    // Rows that begin with the prefix follow it at once in the key's order.
    const std::string atLeast = std::string(def.sqlName) + " >= " + db::sqlLiteral(prefix);
    found = read(db::Direction::Forward, here, false, 1, atLeast);
    if (found.empty() || !begins(found.front())) found = read(db::Direction::Forward, {db::Value{prefix}}, true, 1);
  } else {
    const std::string like = std::string(def.sqlName) + " LIKE " + likePrefix(prefix);
    found = read(db::Direction::Forward, here, false, 1, like);
    if (found.empty()) found = read(db::Direction::Forward, {}, true, 1, like);
  }
  if (found.empty() || !begins(found.front())) {
    loadSelected();
    return false;
  }
  const std::vector<db::Value> target = positionOf(found.front().image);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (sameValues(positionOf(rows_[i].image), target)) {
      selected_ = static_cast<int>(i);
      loadSelected();
      return true;
    }
  }
  fillAround(target, 0);
  return true;
}

void BrowseClass::locateFromEntry(const Control& entry) {
  const db::Value value = entry.binding.bound() ? entry.binding.get() : db::Value{entry.state.contents};
  if (locatorKind() == LocatorKind::Step) {
    const std::string first = firstCharacter(plainText(value));
    if (!first.empty()) stepTo(first);
    return;
  }
  locateValue(value);
}

}  // namespace velt1::ui
