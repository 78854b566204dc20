/*
 * Takes whole pallets out of a quantity, then whole boxes out of what is left.
 */
#include "dispatch/pallet_breakdown.h"

#include <cmath>

namespace velt1::dispatch {
namespace {

double atSixDecimals(double value) { return std::round(value * 1e6) / 1e6; }

int64_t wholeUnits(double value) { return static_cast<int64_t>(std::llround(value)); }

}  // namespace

PalletBreakdown breakDownQuantity(double quantity, double palletSize, double boxSize) {
  PalletBreakdown out;
  if (palletSize > 0) {
    // For 250 with pallets of 100 and boxes of 12: 2.5 gives 2 pallets and 50 left; 4.166667 gives
    // 4 boxes, and 0.166667 * 12 = 2.000004 rounds to 2 units.
    const double perPallet = atSixDecimals(quantity / palletSize);
    const double whole = std::trunc(perPallet);
    out.pallets = static_cast<int64_t>(whole);
    out.leftover = wholeUnits((perPallet - whole) * palletSize);
  } else {
    out.leftover = wholeUnits(quantity);
  }
  if (boxSize > 0) {
    const double perBox = atSixDecimals(static_cast<double>(out.leftover) / boxSize);
    const double whole = std::trunc(perBox);
    out.boxes = static_cast<int64_t>(whole);
    out.units = wholeUnits(atSixDecimals(atSixDecimals(perBox - whole) * boxSize));
  } else {
    out.units = out.leftover;
  }
  return out;
}

}  // namespace velt1::dispatch
