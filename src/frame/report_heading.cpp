/*
 * Lays out the shared page heading as positioned controls and puts the report's own controls after
 * it. Title and display name are copied in as text when the list is built, whereas company and the
 * GLO variables are bound, so they must still exist when the pages print.
 */
#include "frame/report_heading.h"

#include <string>
#include <utility>

#include "interfaces/qb40.h"

namespace velt1::frame {

std::vector<report::Control> reportHeading(std::string_view displayName, std::string_view title,
                                           const Text<255>& company, std::vector<report::Control> own) {
  using report::Align;
  using report::bound;
  using report::field;
  using report::fixedText;
  // Boxes are x, y, width, height. The last row starts at 650, below the 600 high logo, and ends
  // at 817. The name "?Logo" must stay, since ReportFrame::OpenReport sets the image through it.
  std::vector<report::Control> controls{report::image({0, 0, 1400, 600}, "?Logo", ""),
          fixedText({1500, 0, 2500, 167}, "Sistema - Tervalon"),
          field({1500, 180, 4500, 167}, "@s100", bound(company)),
          fixedText({6200, 0, 700, 167}, "Pagina", Align::Right),
          report::pageNumber({6950, 0, 900, 167}, "@n5"),
          fixedText({1500, 360, 4500, 200}, std::string(title), Align::Centre),
          fixedText({6200, 180, 700, 167}, "Fecha :", Align::Right),
          field({6950, 180, 900, 167}, "@d6.", bound(GLO::FECHA)),
          fixedText({6200, 360, 700, 167}, "Hora :", Align::Right),
          field({6950, 360, 900, 167}, "@t4.", bound(GLO::HORA)),
          fixedText({0, 650, 1700, 167}, "Ref - " + std::string(displayName)),
          fixedText({1800, 650, 700, 167}, "Bodega :"),
          field({2500, 650, 400, 167}, "@s2", bound(GLO::BODEGA)),
          fixedText({3000, 650, 700, 167}, "Período"),
          field({3700, 650, 500, 167}, "@s4", bound(GLO::ANO)),
          field({4200, 650, 300, 167}, "@s2", bound(GLO::MES)),
          field({4600, 650, 1500, 167}, "@s12", bound(GLO::USUARIO))};
  for (report::Control& control : own) controls.push_back(std::move(control));
  return controls;
}

}  // namespace velt1::frame
