#include "platform/ui/fuzzy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velt1::ui {
namespace {

// The matcher as the library sets it up at load.
class Loaded : public FuzzyClass {
 public:
  Loaded() {
    SetOption(1, 1);
    SetOption(2, 0);
  }
};

struct Case {
  std::string query, text;
  int score;
};

TEST(FuzzyTest, ScoresByKindOfMatch) {
  const Case cases[] = {
      {"tornillo", "TORNILLO", 100},
      {" Ñandú ", "nandu", 100},  // blanks around, case and accents do not count
      {"torn", "Tornillo hexagonal", 90},
      {"hexa", "Tornillo hexagonal", 80},
      {"hexa", "Tornillo/hexagonal", 80},
      {"hexagonal torn", "Tornillo hexagonal", 70},
      {"nill", "Tornillo hexagonal", 60},
      {"tnl", "Tornillo", 30},        // 3 letters over the 6 of "TORNIL"
      {"t n l", "Tornillo", 30},      // blanks of the query are not letters
      {"tl", "Tuerca tornillo", 23},  // over the shortest stretch, "TORNIL", not from "TUERCA"
      {"xyz", "Tornillo hexagonal", 0},
      {"lt", "Tornillo", 0},          // letters out of order
      {"", "Tornillo", 0},
      {"tornillos", "Tornillo", 0},
  };
  const Loaded fuzzy;
  for (const Case& c : cases) {
    EXPECT_EQ(fuzzy.Match(c.query, c.text), c.score) << c.query << " / " << c.text;
  }
}

TEST(FuzzyTest, CandidatesOrderFromExactToScattered) {
  const Loaded fuzzy;
  const std::vector<std::string> best_first = {
      "Almacén", "Almacén central", "Bodega almacén", "Bodega Almacen y Patio norte",
      "Salmacenaje", "Alambre macizo en rollo", "Bodega",
  };
  std::vector<int> scores;
  for (const std::string& text : best_first) scores.push_back(fuzzy.Match("almacen", text));
  EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << ::testing::PrintToString(scores);
  EXPECT_EQ(scores.front(), 100);
  EXPECT_EQ(scores.back(), 0);
  EXPECT_GT(scores[5], 0) << "scattered letters still match";
}

TEST(FuzzyTest, Options) {
  Loaded fuzzy;
  EXPECT_EQ(fuzzy.GetOption(1), 1);
  EXPECT_EQ(fuzzy.GetOption(2), 0);

  fuzzy.SetOption(1, 0);  // case as written; accents still fold
  EXPECT_EQ(fuzzy.Match("Perno", "Perno"), 100);
  EXPECT_EQ(fuzzy.Match("perno", "PERNO"), 0);
  EXPECT_EQ(fuzzy.Match("Período", "Periodo"), 100);

  fuzzy.SetOption(1, 1);
  fuzzy.SetOption(2, 1);  // words only
  const Case wordsOnly[] = {
      {"perno", "Perno", 100},
      {"per", "Perno largo", 90},
      {"lar", "Perno largo", 80},
      {"lar per", "Perno largo", 70},
      {"erno", "Perno largo", 0},
      {"plo", "Perno largo", 0},
  };
  for (const Case& c : wordsOnly) {
    EXPECT_EQ(fuzzy.Match(c.query, c.text), c.score) << c.query << " / " << c.text;
  }

  fuzzy.SetOption(7, 1);  // unknown numbers are ignored
  EXPECT_EQ(fuzzy.GetOption(7), 0);
}

}  // namespace
}  // namespace velt1::ui
