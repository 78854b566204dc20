// The dispatch document of one vehicle request (GLO:CNSPAF): the vehicle,
// its driver and notes, up to sixteen item lines with their units and lot
// dates, and the totals; every item also goes to the "Archivo" text file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/date_time.h"

namespace velt1::requests {

void RptPAFVehic();

// One item of the document as its line and its text-file line show it.
struct DispatchItem {
  std::string quantity;  // the requested quantity, a plain number
  std::string factor;    // the commercial unit's conversion factor
  std::string description;
  std::string presentation;
  std::string units;     // factor times quantity, rounded to a whole number
  Date lotDate = 0;      // receipt date of the item's lowest lot; 0 when none
};

// What the document computes for the request in the PAF buffer, read
// through the thread's managers (the vehicle record is left in the WAD
// buffer): the items in item-number order, the notes lines and the totals.
struct DispatchDocument {
  std::vector<DispatchItem> items;
  std::vector<std::string> notes;
  double total = 0;      // quantities, each rounded to a whole number
  double totalUnits = 0;
  double weight = 0;     // quantity times gross weight, not rounded
};
// nullopt when the item or a lot statement failed (its stop was shown).
std::optional<DispatchDocument> dispatchDocument();

// The lines of a notes text: split at each carriage return, the line feed
// after it skipped.
std::vector<std::string> notesLines(const std::string& notes);

}  // namespace velt1::requests
