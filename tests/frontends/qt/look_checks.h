// What a clerk must be able to read on any window, as faults found on a
// shown FormWindow: controls overlapping, prompts not on the row and to the
// left of the control they label, lookup buttons away from their entries,
// texts clipped, a window larger than a 1280×800 screen, disabled entries
// that look enabled.
#pragma once

#include <string>
#include <vector>

#include "form_window.h"

namespace velt1::test {

std::vector<std::string> overlapFaults(qt::FormWindow& window);
std::vector<std::string> promptFaults(qt::FormWindow& window);
std::vector<std::string> lookupFaults(qt::FormWindow& window);
std::vector<std::string> clippedFaults(qt::FormWindow& window);
std::vector<std::string> sizeFaults(qt::FormWindow& window);
std::vector<std::string> disabledLookFaults(qt::FormWindow& window);

// All of the above.
std::vector<std::string> lookFaults(qt::FormWindow& window);

}  // namespace velt1::test
