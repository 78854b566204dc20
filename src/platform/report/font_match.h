// The installed face that stands for a requested one. Reports name faces of
// the machines they were designed on (Tahoma, Arial); fontconfig picks the
// installed face that serves for each, metric-compatible when there is one,
// else its default face, so a missing face never stops a report.
#pragma once

#include <string>
#include <string_view>

namespace velt1::report {

// The family fontconfig chooses for `face`; never empty. Answers are kept for
// the life of the process. Thread-safe.
std::string installedFace(std::string_view face);

// Whether `face` itself is installed (not only a substitute for it).
bool isFaceInstalled(std::string_view face);

}  // namespace velt1::report
