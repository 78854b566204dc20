// The text the dispatch vouchers write besides their pages: the lines of the
// "Archivo" file and the trace lines of the activity log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "components/qb40/tables.h"

namespace velt1::dispatch {

// Each value clipped and followed by a comma (the line ends with one).
std::string commaLine(const std::vector<std::string>& values);
// A number in the picture "@n015.2".
std::string n015(double value);
// A number in its picture without the thousands separator, the width kept
// ("@n9.2" of 1234.5 is "  1234.50").
std::string ungrouped(double value, std::string_view picture);
// An item row's fields as text, "CNSPAF=K-1 ITEM_P=0001 …": each column's
// name, "=" and its value (texts clipped, numbers in plain decimal, dates as
// their day number).
std::string fieldsText(const qb40::PAFDRecord& row);

}  // namespace velt1::dispatch
