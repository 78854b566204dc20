// The numbering of a load's combinations: the same twelve texts get the same
// number however many other combinations came between, texts that would join
// alike only with their boundaries moved stay apart, and a key that cannot
// name a combination numbers nothing.
#include "components/drom/loaded_combinations.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace velt1::test {
namespace {

using Key = std::array<db::Cell, 12>;

Key keyOf(const std::array<std::string_view, 12>& texts) {
  Key key;
  for (std::size_t c = 0; c < texts.size(); ++c) key[c] = {db::Cell::Kind::Text, 0, 0, texts[c]};
  return key;
}

// Item and location vary; the other ten parts are the company, the
// warehouse and empty classifiers.
Key lineKey(std::string_view item, std::string_view location) {
  return keyOf({"EMP", "01", item, "", "", "", location, "", "", "", "", ""});
}

TEST(LoadedCombinations, NumbersEachCombinationOnceWhateverCameBetween) {
  drom::LoadedCombinations combinations;
  std::vector<std::string> items, locations;
  for (int i = 0; i < 9; ++i) {
    items.push_back("I" + std::to_string(i));
    locations.push_back("U" + std::to_string(i % 3));
  }
  // Nine combinations, then each again in an order that takes every one of
  // them out of the few compared first.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto found = combinations.find(lineKey(items[i], locations[i]));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->index, i);
    EXPECT_TRUE(found->isNew);
    EXPECT_EQ(combinations.text(), "EMP\x1f" "01\x1f" + items[i] + "\x1f\x1f\x1f\x1f" + locations[i] +
                                       "\x1f\x1f\x1f\x1f\x1f\x1f");
  }
  for (const std::size_t i : {0u, 8u, 1u, 7u, 0u, 0u, 4u, 2u, 6u, 3u, 5u, 8u}) {
    const auto found = combinations.find(lineKey(items[i], locations[i]));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->index, i);
    EXPECT_FALSE(found->isNew);
  }
  const auto next = combinations.find(lineKey("I0", "U1"));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->index, items.size());
  EXPECT_TRUE(next->isNew);
}

TEST(LoadedCombinations, PartsWithMovedBoundariesAreOtherCombinations) {
  drom::LoadedCombinations combinations;
  const std::vector<Key> keys{keyOf({"EMP", "01", "AB", "", "", "", "", "", "", "", "", ""}),
                              keyOf({"EMP", "01", "A", "B", "", "", "", "", "", "", "", ""}),
                              keyOf({"EMP", "01", "", "AB", "", "", "", "", "", "", "", ""}),
                              keyOf({"EMP", "01A", "B", "", "", "", "", "", "", "", "", ""})};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const auto found = combinations.find(keys[k]);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->index, k);
    EXPECT_TRUE(found->isNew);
  }
  for (std::size_t k = keys.size(); k-- > 0;) EXPECT_EQ(combinations.find(keys[k])->index, k);
}

TEST(LoadedCombinations, AKeyThatCannotNameACombinationNumbersNothing) {
  struct Case {
    const char* what;
    Key key;
  };
  std::vector<Case> cases{{"a part holding the separator", lineKey("I\x1f" "1", "U0")},
                          {"a part that is no text", lineKey("I1", "U0")}};
  cases[1].key[6] = {db::Cell::Kind::Integer, 5, 0, {}};
  for (const Case& c : cases) {
    drom::LoadedCombinations combinations;
    EXPECT_FALSE(combinations.find(c.key)) << c.what;
    const auto first = combinations.find(lineKey("I2", "U0"));
    ASSERT_TRUE(first) << c.what;
    EXPECT_EQ(first->index, 0u) << c.what;
  }
}

}  // namespace
}  // namespace velt1::test
