// Quantities broken down into pallets, boxes and loose units.
#include "dispatch/pallet_breakdown.h"

#include <gtest/gtest.h>

#include <vector>

namespace velt1::test {
namespace {

// Each row gives a quantity and the pallet and box sizes, then the counts expected. Pallets are
// taken first, boxes out of what they leave, and units are the rest: 95 with pallets of 40 and
// boxes of 12 is 2 pallets, then 1 box out of the 15 left, then 3 units.
TEST(PalletBreakdown, SplitsIntoPalletsBoxesAndUnits) {
  struct Case {
    const char* name;
    double quantity, pallet, box;
    // leftover is what the pallets leave before boxes are taken, so boxes times box size plus
    // units gives it back: 2 * 10 + 0 = 20 in the second row.
    int64_t pallets, boxes, units, leftover;
  };
  const std::vector<Case> cases{
      {"pallets, a box and units", 95, 40, 12, 2, 1, 3, 15},
      {"leftover in whole boxes", 100, 40, 10, 2, 2, 0, 20},
      {"whole pallets only", 80, 40, 12, 2, 0, 0, 0},
      {"a repeating quotient still leaves whole units", 130, 60, 12, 2, 0, 10, 10},
      {"one pallet and two boxes", 84, 60, 12, 1, 2, 0, 24},
      {"less than a pallet", 30, 60, 12, 0, 2, 6, 30},
      {"no pallet size: all goes to boxes", 30, 0, 12, 0, 2, 6, 30},
      {"negative pallet size: all goes to boxes", 30, -5, 12, 0, 2, 6, 30},
      {"no box size: the leftover is units", 95, 40, 0, 2, 0, 15, 15},
      {"no sizes at all: everything is units", 95, 0, 0, 0, 0, 95, 95},
      {"a fractional quantity without sizes rounds half away", 7.5, 0, 0, 0, 0, 8, 8},
      {"thousands of pallets", 40001, 40, 12, 1000, 0, 1, 1},
      {"zero quantity", 0, 40, 12, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const dispatch::PalletBreakdown b = dispatch::breakDownQuantity(c.quantity, c.pallet, c.box);
    EXPECT_EQ(b.pallets, c.pallets);
    EXPECT_EQ(b.boxes, c.boxes);
    EXPECT_EQ(b.units, c.units);
    EXPECT_EQ(b.leftover, c.leftover);
  }
}

}  // namespace
}  // namespace velt1::test
