// The page heading the library's reports share: the logo ("?Logo"),
// "Sistema - Tervalon", the company line, the page as "Pagina" and its
// number, the report's title, "Fecha :" and "Hora :" of the run, "Ref - "
// and the display name, the warehouse, the period and the user. A report
// adds its column captions after these.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/text.h"
#include "platform/report/report_definition.h"

namespace velt1::frame {

// The heading's controls followed by the report's own; `company` must
// outlive the report's run.
std::vector<report::Control> reportHeading(std::string_view displayName, std::string_view title,
                                           const Text<255>& company, std::vector<report::Control> own);

}  // namespace velt1::frame
