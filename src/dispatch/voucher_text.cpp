/*
 * Turns value lists, numbers and item rows into plain text; the functions keep no state between
 * calls.
 */
#include "dispatch/voucher_text.h"

#include <algorithm>

#include "platform/core/picture.h"
#include "platform/core/text.h"

namespace velt1::dispatch {

// An empty value still gets its comma, so positions hold: "A", "" and "B" give "A,,B,".
std::string commaLine(const std::vector<std::string>& values) {
  std::string line;
  for (const std::string& value : values) {
    line += clip(value);
    line += ',';
  }
  return line;
}

std::string n015(double value) { return format(value, "@n015.2"); }

std::string ungrouped(double value, std::string_view picture) {
  const std::string shown = format(value, picture);
  std::string digits = shown;
  std::erase(digits, ',');
  // One leading blank replaces each comma removed: " 1,234.50" loses one and becomes "  1234.50",
  // still nine wide.
  return std::string(shown.size() - digits.size(), ' ') + digits;
}

std::string fieldsText(const qb40::PAFDRecord& row) {
  const db::TableDef& table = qb40::tableOf<qb40::PAFDRecord>();
  std::string out;
  for (const db::ColumnDef& column : table.columns) {
    const db::Value value = column.access.get(&row, column.type);
    // Stays empty for a value of no type tested below; the column is still written, as its name
    // and "=".
    std::string text;
    if (const auto* s = std::get_if<std::string>(&value)) text = clip(*s);
    else if (const auto* d = std::get_if<double>(&value)) text = numberText(*d);
    else if (const auto* i = std::get_if<std::int64_t>(&value)) text = std::to_string(*i);
    else if (const auto* day = std::get_if<db::DateValue>(&value)) text = std::to_string(day->day);
    if (!out.empty()) out += ' ';
    out += std::string(column.name) + "=" + text;
  }
  return out;
}

}  // namespace velt1::dispatch
