// An insert's keyed read-back sent in the insert's own round trip. The read
// asks for the last row by identity of the key's other values, after the
// insert in the same transaction; when that row bears the number the insert
// answered, it is the one row the keyed read finds (the key is unique), so
// the buffer and the row read are what tryFetch leaves. Otherwise, or when
// anything was sent in between, takeInserted reads as tryFetch does.
#include <fmt/format.h>

#include <algorithm>

#include "platform/db/database.h"
#include "platform/db/read_back.h"

namespace velt1::db {
namespace {

bool sameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* s = std::get_if<std::string>(&a)) return *s == std::get<std::string>(b);
  if (const auto* n = std::get_if<std::int64_t>(&a)) return *n == std::get<std::int64_t>(b);
  if (const auto* d = std::get_if<double>(&a)) return *d == std::get<double>(b);
  if (const auto* date = std::get_if<DateValue>(&a)) return date->day == std::get<DateValue>(b).day;
  return true;
}

bool sameValues(const std::vector<Value>& a, const std::vector<Value>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameValue);
}

}  // namespace

bool TableManager::prepareReadBack(const KeyDef& key, const Dialect& dialect) {
  if (!key.unique || key.columns.empty() || table_.columnIndex(key.columns.back()) != table_.identity) return false;
  if (!readBack_) readBack_ = std::make_unique<ReadBack>();
  ReadBack& back = *readBack_;
  back.rows.reset();
  back.connection = nullptr;
  if (back.key != &key) {
    back.key = &key;
    back.columns.clear();
    std::string where;
    for (std::size_t i = 0; i + 1 < key.columns.size(); ++i) {
      const int c = table_.columnIndex(key.columns[i]);
      back.columns.push_back(c);
      where += fmt::format("{}{} = ${}", i == 0 ? " WHERE " : " AND ",
                           table_.columns[static_cast<std::size_t>(c)].sqlName, i + 1);
    }
    back.sql = fmt::format("SELECT * FROM {}{} ORDER BY {} DESC {}", table_.sqlName, where,
                           table_.columns[static_cast<std::size_t>(table_.identity)].sqlName, dialect.limit(1));
  }
  back.params = keyValues(back.columns);
  return true;
}

Level TableManager::insertReadingBack(const KeyDef& key) { return insertWith(&key); }

Level TableManager::takeInserted(const KeyDef& key) {
  if (!readBack_ || !readBack_->rows || readBack_->key != &key) return readKeyed(key, false);
  ReadBack& back = *readBack_;
  const std::unique_ptr<Rows> rows = std::move(back.rows);
  DbError error;
  Connection* conn = threadConnection(error);
  if (conn == nullptr || conn != back.connection) return readKeyed(key, false);
  const Traffic now = conn->traffic();
  if (now.statements != back.traffic.statements || now.roundTrips != back.traffic.roundTrips) {
    return readKeyed(key, false);
  }
  std::vector<int> columns = back.columns;
  columns.push_back(table_.identity);
  if (!sameValues(keyValues(columns), back.values)) return readKeyed(key, false);
  if (!rows->next()) {
    if (!rows->error().ok()) return fail(rows->error(), false, "fetch");
    return readKeyed(key, false);
  }
  const auto* identity = std::get_if<std::int64_t>(&back.values.back());
  if (identity == nullptr || rows->integer(table_.identity) != *identity) return readKeyed(key, false);
  return takeRow(*rows);
}

}  // namespace velt1::db
