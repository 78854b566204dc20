// The totals of a report's String controls: sums, counts and averages of the
// detail lines printed since their last reset.
#pragma once

#include <vector>

#include "platform/report/report_definition.h"

namespace velt1::report {

class ReportTotals {
 public:
  // `groupIndexOfBand[b]` is the index of band b's group, -1 for none. The
  // definition must outlive the totals.
  ReportTotals(const ReportDefinition& definition, const std::vector<int>& groupIndexOfBand);

  // A detail band was printed; `chain` holds the groups it belongs to.
  void count(int detailBand, const std::vector<int>& chain);
  void resetGroup(int group);
  void resetPage();

  // The value the total control shows, or nothing for other controls.
  const double* value(int band, int control) const;

 private:
  struct Slot {
    int band = 0;
    int control = 0;
    TotalKind kind = TotalKind::None;
    TotalReset reset = TotalReset::Group;
    int group = -1;
    int tallyBand = -1;  // -1: every detail band
    double sum = 0;
    double count = 0;
    double shown = 0;
  };
  void update(Slot& slot);

  const ReportDefinition& definition_;
  std::vector<Slot> slots_;
  std::vector<std::vector<int>> slotOf_;  // [band][control] -> slot or -1
};

}  // namespace velt1::report
