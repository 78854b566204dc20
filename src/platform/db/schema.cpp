#include "platform/db/schema.h"

#include <algorithm>
#include <vector>

#include "platform/core/text.h"

namespace velt1::db {
namespace {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Names are the same whatever their case; ASCII names (the declared ones
// are) are compared in one pass without making upper-case copies. Up to a
// first byte outside ASCII both run alike, so a difference there decides.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() == b.size()) {
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
      if (static_cast<unsigned char>(a[i] | b[i]) >= 0x80) break;
      if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    }
    if (i == a.size()) return true;
  } else if (isAscii(a) && isAscii(b)) {
    return false;
  }
  return upper(a) == upper(b);
}

}  // namespace

void TableDef::readRecord(void* record, const Rows& rows) const {
  thread_local std::vector<Cell> cells;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(0, rows.columnCount())), columns.size());
  cells.resize(n);
  rows.cells(cells);
  for (std::size_t i = 0; i < n; ++i) {
    const ColumnDef& column = columns[i];
    column.access.read(record, rows, static_cast<int>(i), cells[i], column.type);
  }
}

int TableDef::columnIndex(std::string_view wanted) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (sameName(columns[i].name, wanted) || sameName(columns[i].sqlName, wanted)) return static_cast<int>(i);
  }
  return -1;
}

const KeyDef* TableDef::key(std::string_view wanted) const {
  for (const KeyDef& k : keys) {
    if (sameName(k.name, wanted)) return &k;
  }
  return nullptr;
}

}  // namespace velt1::db
