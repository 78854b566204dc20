// The group-break texts of the classified dispatch report's current row
// (the PAF and PAFD buffers), from the criteria queue: GLO:CAMRPMTO,
// GLO:RPMTO, GLO:DESCPMTO and the key the report breaks on. Screenless.
#pragma once

#include <memory>

namespace velt1::dispatch {

void DISRMPTOPAF();

// While one lives on the thread, DISRMPTOPAF reads each delivering
// warehouse once and puts back the BDG buffer as that read left it: for a
// report that calls it row after row and writes no warehouse meanwhile.
class BreakWarehouseMemo {
 public:
  BreakWarehouseMemo();
  ~BreakWarehouseMemo();
  BreakWarehouseMemo(const BreakWarehouseMemo&) = delete;
  BreakWarehouseMemo& operator=(const BreakWarehouseMemo&) = delete;

  struct Reads;

 private:
  std::unique_ptr<Reads> reads_;
  Reads* outer_;
};

}  // namespace velt1::dispatch
