#include "components/drom/loaded_combinations.h"

#include <algorithm>

namespace velt1::drom {

std::optional<LoadedCombinations::Found> LoadedCombinations::find(std::span<const db::Cell> key) {
  constexpr char kSeparator = '\x1f';
  constexpr std::size_t kParts = 12;
  text_.clear();
  for (std::size_t c = 0; c < kParts; ++c) {
    if (key[c].kind != db::Cell::Kind::Text) return std::nullopt;
    text_ += key[c].text;
    text_ += kSeparator;
  }
  const auto [found, isNew] = numbers_.try_emplace(text_, numbers_.size());
  // Counted once, for a combination not seen before.
  if (isNew && std::count(text_.begin(), text_.end(), kSeparator) != kParts) {
    numbers_.erase(found);
    return std::nullopt;
  }
  return Found{found->second, isNew};
}

LoadedPeriods::Found LoadedPeriods::find(std::string_view ano, std::string_view mes) {
  const auto same = [&](std::uint32_t p) { return periods_[p].ano == ano && periods_[p].mes == mes; };
  if (!periods_.empty() && same(last_)) return {last_, false};
  for (std::uint32_t p = 0; p < periods_.size(); ++p) {
    if (same(p)) return {last_ = p, false};
  }
  periods_.push_back({std::string(ano), std::string(mes)});
  return {last_ = static_cast<std::uint32_t>(periods_.size() - 1), true};
}

}  // namespace velt1::drom
