// A memo of keyed reads of rows that the work in hand never writes (the
// items, warehouses, requests a report or a posting reads again and again):
// each key is read once, and later reads put back the buffer as that read
// left it. Emptied whenever it fills, so its memory stays bounded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/level.h"
#include "platform/db/table_manager.h"

namespace velt1::dispatch {

template <class Record>
class KeyedReads {
 public:
  explicit KeyedReads(std::size_t capacity = 4096) : capacity_(capacity) {}

  // Whether a fetch of `key` answers from the memo, reading nothing.
  bool holds(const std::string& key) const { return kept_.count(key) > 0; }

  // As table.tryFetch(keyName) into `buffer`, whose key fields are set and
  // spelled by `key`. A read that failed on the database is not kept.
  Level fetch(const std::string& key, Record& buffer, db::TableManager& table, std::string_view keyName) {
    if (auto found = kept_.find(key); found != kept_.end()) {
      buffer = found->second.first;
      if (found->second.second == Level::Benign) table.rememberRecord();
      return found->second.second;
    }
    const Level level = table.tryFetch(keyName);
    if (level != Level::Benign && !table.lastError().ok()) return level;
    if (kept_.size() >= capacity_) kept_.clear();
    kept_.emplace(key, std::pair<Record, Level>{buffer, level});
    return level;
  }

 private:
  std::size_t capacity_;
  std::unordered_map<std::string, std::pair<Record, Level>> kept_;
};

// Key fields joined into one memo key.
template <class... Parts>
std::string memoKey(const Parts&... parts) {
  std::string key;
  ((key += std::string_view(parts), key += '\0'), ...);
  return key;
}

}  // namespace velt1::dispatch
