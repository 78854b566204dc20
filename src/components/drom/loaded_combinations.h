// The combinations of a rebuild's loaded lines, numbered as they first come,
// by their twelve texts joined with a separator; and their periods.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/drom/balance_store.h"
#include "platform/db/connection.h"

namespace velt1::drom {

class LoadedCombinations {
 public:
  struct Found {
    std::size_t index;
    bool isNew;
  };
  static constexpr std::size_t kParts = 12;

  // The combination of a line's first twelve key cells; nullopt when one is
  // not a text, or when a part holds the separator, which would make two
  // combinations one. A failure leaves nothing numbered.
  std::optional<Found> find(std::span<const db::Cell> key);

  // The joined texts of the combination last found.
  const std::string& text() const { return texts_[last_]; }

 private:
  // Lines come ordered by item, so the few combinations met last are
  // compared first, in place, before any hashing.
  static constexpr std::size_t kRecent = 4;

  bool same(std::size_t index, std::span<const db::Cell> key) const;
  Found found(std::size_t index, bool isNew);

  std::vector<std::string> texts_;  // by number
  std::vector<std::array<std::uint32_t, kParts>> sizes_;  // of each part, by number
  std::unordered_multimap<std::uint64_t, std::size_t> byHash_;
  std::array<std::size_t, kRecent> recent_{};
  std::size_t recentCount_ = 0;
  std::size_t last_ = 0;
};

// The periods of loaded lines as written, numbered as they first come. The
// lines come in period order, so the last one found is tried first.
class LoadedPeriods {
 public:
  struct Found {
    std::uint32_t index;
    bool isNew;
  };

  Found find(std::string_view ano, std::string_view mes);
  const detail::Period& operator[](std::uint32_t index) const { return periods_[index]; }
  std::size_t size() const { return periods_.size(); }

 private:
  std::vector<detail::Period> periods_;
  std::uint32_t last_ = 0;
};

}  // namespace velt1::drom
