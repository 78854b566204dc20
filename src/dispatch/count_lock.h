// Whether a physical count is loaded for the company's warehouse in a
// period, which locks it for dispatch. A query that fails is shown with the
// statement stop and counts as a loaded count.
#pragma once

#include <string_view>

namespace velt1::dispatch {

bool countLoaded(std::string_view warehouse, std::string_view year, std::string_view month);

}  // namespace velt1::dispatch
