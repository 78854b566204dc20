/*
 * Keeps a slot with a running sum and count for each String control that has a total, and finds it
 * again through a [band][control] table. count() feeds the slots a detail line belongs to and
 * refreshes the figure each shows, value() hands that figure out, and the resets zero it. Since
 * count() adds to whatever is there, a reset must come before the first line of a new group or
 * page.
 */
#include "platform/report/report_totals.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace velt1::report {
namespace {

// Text is read up to where the number ends: "12.5 kg" gives 12.5, and text that does not start
// with a number gives 0.
double numberOf(const FieldValue& value) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  const std::string& text = std::get<std::string>(value);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

ReportTotals::ReportTotals(const ReportDefinition& definition,
                           const std::vector<int>& groupIndexOfBand)
    : definition_(definition), slotOf_(definition.bands.size()) {
  for (std::size_t b = 0; b < definition.bands.size(); ++b) {
    const Band& band = definition.bands[b];
    slotOf_[b].assign(band.controls.size(), -1);
    for (std::size_t c = 0; c < band.controls.size(); ++c) {
      const Control& control = band.controls[c];
      if (control.kind != ControlKind::String || control.total == TotalKind::None) continue;
      Slot slot;
      slot.band = static_cast<int>(b);
      slot.control = static_cast<int>(c);
      slot.kind = control.total;
      slot.reset = control.reset;
      slot.group = groupIndexOfBand[b];
      // A group total outside any group (the page footer) runs like a report total.
      if (slot.reset == TotalReset::Group && slot.group < 0) slot.reset = TotalReset::Report;
      if (!control.tally.empty()) {
        const auto& bands = definition.bands;
        const auto found = std::find_if(bands.begin(), bands.end(),
                                        [&](const Band& x) { return x.name == control.tally; });
        // -2 equals no band index, so a tally name that is not found leaves the total at 0, while
        // -1 would count every detail band.
        slot.tallyBand = found == bands.end() ? -2 : static_cast<int>(found - bands.begin());
      }
      slotOf_[b][c] = static_cast<int>(slots_.size());
      slots_.push_back(slot);
    }
  }
}

void ReportTotals::count(int detailBand, const std::vector<int>& chain) {
  for (Slot& slot : slots_) {
    if (slot.tallyBand != -1 && slot.tallyBand != detailBand) continue;
    // Only group totals look at the chain; the others take the line whatever its groups.
    if (slot.reset == TotalReset::Group &&
        std::find(chain.begin(), chain.end(), slot.group) == chain.end())
      continue;
    const Control& control = definition_.bands[slot.band].controls[slot.control];
    if (slot.kind != TotalKind::Count && control.use) slot.sum += numberOf(control.use());
    slot.count += 1;
    update(slot);
  }
}

void ReportTotals::update(Slot& slot) {
  switch (slot.kind) {
    case TotalKind::Sum:
      slot.shown = slot.sum;
      break;
    case TotalKind::Count:
      slot.shown = slot.count;
      break;
    case TotalKind::Average:
      // Lines of 10, 20 and 60 give sum 90 and count 3, so 30 is shown.
      slot.shown = slot.count > 0 ? slot.sum / slot.count : 0;
      break;
    case TotalKind::None:
      break;
  }
}

// Zeroes this group's totals alone; a group nested inside it needs its own call.
void ReportTotals::resetGroup(int group) {
  for (Slot& slot : slots_)
    if (slot.reset == TotalReset::Group && slot.group == group) {
      slot.sum = slot.count = slot.shown = 0;
    }
}

void ReportTotals::resetPage() {
  for (Slot& slot : slots_)
    if (slot.reset == TotalReset::Page) slot.sum = slot.count = slot.shown = 0;
}

// The pointer goes into slots_, which does not grow after construction, so it stays valid and
// follows later counts and resets.
const double* ReportTotals::value(int band, int control) const {
  const int slot = slotOf_[band][control];
  return slot < 0 ? nullptr : &slots_[slot].shown;
}

}  // namespace velt1::report
