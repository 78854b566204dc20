// The totals of an exit request, always recomputed from its items: the
// requested and delivered sums and the state, "2" once everything requested
// was delivered, else "1".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velt1::dispatch {

// A statement that failed: what the person is shown of it.
struct FailedStatement {
  std::string fileError;
  std::string statement;
};

// Sums the items of request `cnspaf` and writes the totals and the state
// into it, inside the caller's transaction; the first failed statement
// when one failed (after a failed sum nothing is written).
std::optional<FailedStatement> writeRequestTotals(std::string_view cnspaf);

// Shows a failed statement as the dispatch windows do: the statement to the
// clipboard, then the file error and the statement, without caption.
void showFailedStatement(const FailedStatement& failed);

// RecalcularTotalesSolicitud: writeRequestTotals in a transaction of its
// own, rolled back and shown when it failed; false then.
bool RecalcularTotalesSolicitud(std::string_view cnspaf);

}  // namespace velt1::dispatch
