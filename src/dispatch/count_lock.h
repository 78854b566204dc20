// Whether a physical count is loaded for the company's warehouse in a
// period, which locks it for dispatch. A query that fails is shown with the
// statement stop and locks as a loaded count does.
#pragma once

#include <string_view>

namespace velt1::dispatch {

enum class CountLock { Free, Loaded, Unknown };

CountLock countLock(std::string_view warehouse, std::string_view year, std::string_view month);

}  // namespace velt1::dispatch
