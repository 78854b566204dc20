// A quantity broken down into whole pallets, whole boxes and loose units, as
// the delivery-control and load sheets print it.
#pragma once

#include <cstdint>

namespace velt1::dispatch {

struct PalletBreakdown {
  int64_t pallets = 0;
  int64_t boxes = 0;
  int64_t units = 0;
  // Units left after the whole pallets, before the boxes are taken.
  int64_t leftover = 0;
};

// Quotients are taken at six decimals and the leftovers rounded to whole units
// (halves away from zero). A pallet or box size of 0 or less skips that level:
// its count is 0 and everything left goes to the next one.
PalletBreakdown breakDownQuantity(double quantity, double palletSize, double boxSize);

}  // namespace velt1::dispatch
