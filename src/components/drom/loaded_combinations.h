// The combinations of a rebuild's loaded lines, numbered as they first come,
// by their twelve texts joined with a separator.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/db/connection.h"

namespace velt1::drom {

class LoadedCombinations {
 public:
  struct Found {
    std::size_t index;
    bool isNew;
  };

  // The combination of a line's first twelve key cells; nullopt when one is
  // not a text, or when a part holds the separator, which would make two
  // combinations one. A failure leaves nothing numbered.
  std::optional<Found> find(std::span<const db::Cell> key);

  // The joined texts of the combination last found.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::unordered_map<std::string, std::size_t> numbers_;
};

}  // namespace velt1::drom
