// A small report for the engine and output tests: a page header with the
// texts a real report carries ("Período", the page number, a logo), one group
// on a break value with a header and a footer of totals, a detail line and a
// page footer. 40 detail lines fill a page.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report_definition.h"
#include "platform/report/report_engine.h"

namespace velt1::report::testing {

inline constexpr int kDetailHeight = 200;
inline constexpr int kLinesPerPage = 40;

struct SampleReport {
  std::string group;
  std::string item;
  double amount = 0;
  std::string logo;
  std::string face = "Tahoma";
  int next = 1;

  ReportDefinition definition() const {
    ReportDefinition def =
        reportDefinition("RptSample", kLetter, {500, 1500, 7500, kDetailHeight * kLinesPerPage},
                         Font{face, 9, kBlack, kWeightNormal});
    def.groups = {breakOn("byGroup", bound(group))};
    def.bands = {
        pageHeader({500, 300, 7500, 1100},
                   {fixedText({0, 0, 3000, 200}, "Sistema - Tervalon"),
                    fixedText({0, 250, 1500, 200}, "Período"),
                    pageNumber({6000, 0, 1500, 200}, "@pPagina <<<#p", Align::Right),
                    image({3500, 0, 1000, 800}, "?Logo", logo), line({0, 1050, 7500, 0})}),
        groupHeader("groupHeader", "byGroup", kDetailHeight,
                    {field({0, 0, 3000, 180}, "", bound(group))}),
        detail("detail", kDetailHeight,
               {field({0, 0, 3000, 180}, "@s30", bound(item)),
                field({5000, 0, 2500, 180}, "@n12.2", bound(amount), Align::Right)},
               "byGroup"),
        groupFooter(
            "groupFooter", "byGroup", kDetailHeight,
            {named(field({0, 0, 1500, 180}, "@s20", bound(group)), "?footerGroup"),
             total({1500, 0, 1000, 180}, "@pGrupo <<<#p", {}, TotalKind::Count, TotalReset::Group),
             total({2500, 0, 1000, 180}, "@pTotal <<<#p", {}, TotalKind::Count, TotalReset::Report),
             total({3500, 0, 2000, 180}, "@pSuma <<<<<#p", bound(amount), TotalKind::Sum,
                   TotalReset::Group)}),
        pageFooter({500, 10300, 7500, 300}, {fixedText({0, 0, 2000, 200}, "Fin de página")}),
    };
    return def;
  }

  // Prints `count` detail lines of group `g`: items "L0001", "L0002", ...
  // with amounts 1, 2, ...
  void printLines(ReportEngine& engine, std::string_view g, int count) {
    for (int i = 0; i < count; ++i, ++next) {
      group = std::string(g);
      item = fmt::format("L{:04}", next);
      amount = next;
      engine.print("detail");
    }
  }
};

}  // namespace velt1::report::testing
