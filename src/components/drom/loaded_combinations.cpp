/*
 * Gives each combination of twelve texts, and each period, a number in order of first arrival, so
 * callers can keep their own data in vectors indexed by it. A key is compared with the few
 * combinations met last, then with those of equal hash, and only then added. The joined texts, the
 * part sizes and the hash entries grow together and must keep the same numbering.
 */
#include "components/drom/loaded_combinations.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace velt1::drom {
namespace {

constexpr char kSeparator = '\x1f';
constexpr std::size_t kParts = LoadedCombinations::kParts;

// The hash of the twelve texts as they stand, part by part.
std::uint64_t hashOf(std::span<const db::Cell> key) {
  std::uint64_t hash = 0;
  for (std::size_t c = 0; c < kParts; ++c) {
    // The hash only narrows the candidates, since equal hashes are still compared text by text.
    // Multiplying at each step makes the order of the parts count.
    hash = (hash ^ std::hash<std::string_view>{}(key[c].text)) * 0x9E3779B97F4A7C15ULL + c;
  }
  return hash;
}

}  // namespace

// Whether the texts of `key`, joined with the separator, are those of
// combination `index`: the sizes of the parts first, then their bytes.
bool LoadedCombinations::same(std::size_t index, std::span<const db::Cell> key) const {
  const std::array<std::uint32_t, kParts>& sizes = sizes_[index];
  for (std::size_t c = 0; c < kParts; ++c) {
    if (key[c].text.size() != sizes[c]) return false;
  }
  const char* at = texts_[index].data();
  for (std::size_t c = 0; c < kParts; ++c) {
    if (std::string_view(at, sizes[c]) != key[c].text) return false;
    // The extra one steps over the separator that follows each stored part.
    at += sizes[c] + 1;
  }
  return true;
}

LoadedCombinations::Found LoadedCombinations::found(std::size_t index, bool isNew) {
  // The one found goes first among the recent ones.
  const auto end = recent_.begin() + static_cast<std::ptrdiff_t>(recentCount_);
  auto at = std::find(recent_.begin(), end, index);
  if (at == end) {
    // A combination not among the recent ones takes the next free slot, or the last slot once all
    // four are used, dropping the one met longest ago.
    if (recentCount_ < kRecent) ++recentCount_;
    at = recent_.begin() + static_cast<std::ptrdiff_t>(recentCount_ - 1);
  }
  // With 5, 2, 7 held and 7 found, the rotation gives 7, 5, 2; a new number overwrites whatever
  // reached the front.
  std::rotate(recent_.begin(), at, at + 1);
  recent_[0] = index;
  last_ = index;
  return Found{index, isNew};
}

std::optional<LoadedCombinations::Found> LoadedCombinations::find(std::span<const db::Cell> key) {
  bool texts = true;
  for (std::size_t c = 0; c < kParts; ++c) texts &= key[c].kind == db::Cell::Kind::Text;
  if (!texts) return std::nullopt;
  for (std::size_t r = 0; r < recentCount_; ++r) {
    if (same(recent_[r], key)) return found(recent_[r], false);
  }
  const std::uint64_t hash = hashOf(key);
  for (auto [at, end] = byHash_.equal_range(hash); at != end; ++at) {
    if (same(at->second, key)) return found(at->second, false);
  }
  std::string text;
  std::array<std::uint32_t, kParts> sizes{};
  for (std::size_t c = 0; c < kParts; ++c) {
    const std::string_view part = key[c].text;
    // Stored parts never hold the separator, so such a key matched nothing above and is refused
    // before anything is stored.
    if (part.find(kSeparator) != std::string_view::npos) return std::nullopt;
    sizes[c] = static_cast<std::uint32_t>(part.size());
    text += part;
    text += kSeparator;
  }
  texts_.push_back(std::move(text));
  sizes_.push_back(sizes);
  byHash_.emplace(hash, texts_.size() - 1);
  return found(texts_.size() - 1, true);
}

// Periods compare as written, so month "1" and month "01" get separate numbers.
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
