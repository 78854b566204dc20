/*
 * Builds the closing band from three equal columns, each a line with its caption beneath.
 */
#include "frame/report_signatures.h"

#include <utility>

namespace velt1::frame {

report::Band signaturesBand(report::Binding user) {
  using report::Align;
  using report::fixedText;
  // Columns start at 0, 2800 and 5600, leaving 600 between them; captions end at 807, within the
  // band's 900.
  return report::detail("signatures", 900,
                        {report::field({0, 400, 2200, 167}, "@s20", std::move(user)), report::line({0, 600, 2200, 0}),
                         fixedText({0, 640, 2200, 167}, "Elaboro", Align::Centre), report::line({2800, 600, 2200, 0}),
                         fixedText({2800, 640, 2200, 167}, "Aprobo", Align::Centre), report::line({5600, 600, 2200, 0}),
                         fixedText({5600, 640, 2200, 167}, "Reviso", Align::Centre)});
}

}  // namespace velt1::frame
