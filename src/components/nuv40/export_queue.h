// The preview export's queues as the writers take them: the layout from
// the option and header queues, the rows straight from QDAT.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "components/nuv40/export_writers.h"
#include "interfaces/nuv40_output.h"

namespace velt1::nuv40::detail {

// The layout, and for each exported column the QDAT column it comes from
// (1-based).
struct ExportPlan {
  ExportLayout layout;
  std::vector<std::size_t> sources;
};

// Column c of a QDAT row is named by the QHL row whose ID is c, else by the
// QHL row in place c. Without QHL rows, the columns are those up to the last
// one that holds a value in some row, without captions. Q's row 2 gives the
// separator, row 9 the sheet's name.
ExportPlan planOf(const QHLQueue& QHL, const QDATQueue& QDAT, const OptionQueue& Q, std::string_view title);

// The rows of QDAT in order, without trailing blanks, one at a time; the
// queue and the sources must outlive the answer.
ExportRows rowsOf(const QDATQueue& QDAT, const std::vector<std::size_t>& sources);

}  // namespace velt1::nuv40::detail
