// A report definition: paper, report area, bands and their controls, as data.
// Lengths are thousandths of an inch. The page header and footer stand at
// their own place on the paper; every other band flows down the report area
// and starts a new page when it does not fit. Control positions are relative
// to their band.
//
// A report procedure writes its layout once as a table:
//
//   ReportDefinition def = reportDefinition("RptMVI", kLetter, {344, 1667, 7875, 8542},
//                                           Font{"Tahoma", 8, kBlack, kWeightNormal});
//   def.bands = {
//       pageHeader({344, 167, 7875, 1500},
//                  {fixedText({0, 0, 2000, 167}, "Sistema - Tervalon"),
//                   pageNumber({6500, 0, 1375, 167}, "@pPagina <<<#p"),
//                   image({0, 250, 1500, 700}, "?Logo", "")}),
//       detail("detail", 208,
//              {field({0, 0, 4000, 167}, "@s60", bound(nombre)),
//               field({4000, 0, 1200, 167}, "@n12.2", bound(cantidad), Align::Right)})};
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/binding.h"
#include "platform/report/font.h"

namespace velt1::report {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Paper {
  int width = 8500;
  int height = 11000;
  friend bool operator==(const Paper&, const Paper&) = default;
};
inline constexpr Paper kLetter{8500, 11000};
inline constexpr Paper kLegal{8500, 14000};
inline constexpr Paper kA4{8268, 11693};

enum class Align { Left, Centre, Right };

enum class ControlKind {
  String,      // a bound value shown through its picture, or a total of it
  Text,        // fixed text
  Box,         // a rectangle, outlined and optionally filled
  Line,        // from the top-left to the bottom-right corner of its rectangle
  Image,       // an image file drawn into its rectangle
  PageNumber,  // the number of the page, through its picture
};

// Totals of a String control: the value summed, counted or averaged over the
// detail bands printed since the last reset.
enum class TotalKind { None, Sum, Count, Average };
enum class TotalReset {
  Group,   // at each break of the group whose footer or header holds it
  Page,    // at the end of each page
  Report,  // never: a running total over the whole report
};

struct Control {
  ControlKind kind = ControlKind::Text;
  std::string name;  // "?Logo", "?GLO:BODEGA"; may be empty
  Rect at;
  std::string text;     // the fixed text, or the image's file name
  std::string picture;  // String and PageNumber; empty shows the plain value
  Binding use;          // String
  TotalKind total = TotalKind::None;
  TotalReset reset = TotalReset::Group;
  std::string tally;  // the detail band a total counts; empty: every detail
  Align align = Align::Left;
  std::optional<Font> font;  // else the report's font
  Colour pen = kBlack;       // Box and Line
  int penWidth = 10;
  std::optional<Colour> fill;  // Box
  bool hidden = false;
};

enum class BandKind { PageHeader, PageFooter, Detail, GroupHeader, GroupFooter };

struct Band {
  std::string name;
  BandKind kind = BandKind::Detail;
  // Page header and footer: the place on the paper. Other bands: x and width
  // within the report area, and the height they take in the flow.
  Rect at;
  std::vector<Control> controls;
  // Detail: the innermost group it belongs to, by name; empty for a band that
  // the procedure prints on its own (a signature block). Group header and
  // footer: their group.
  std::string group;
  bool pageBefore = false;  // start a new page before the band
  bool pageAfter = false;   // the next band starts a new page
};

// A break: while `on` answers the same value, detail lines belong to the same
// group. Groups nest through their parent.
struct Group {
  std::string name;
  Binding on;
  std::string parent;
};

struct ReportDefinition {
  std::string name;
  Paper paper = kLetter;
  bool landscape = false;
  Rect area{500, 1500, 7500, 8500};
  Font font;
  std::vector<Group> groups;
  std::vector<Band> bands;
  // A report that printed nothing still has one page with its header and
  // footer, as the run-time closes an empty report.
  bool pageWhenEmpty = true;
};

// Definitions, bands and groups, for the layout tables.
ReportDefinition reportDefinition(std::string name, Paper paper, Rect area, Font font);
Band pageHeader(Rect at, std::vector<Control> controls);
Band pageFooter(Rect at, std::vector<Control> controls);
Band detail(std::string name, int height, std::vector<Control> controls, std::string group = {});
Band groupHeader(std::string name, std::string group, int height, std::vector<Control> controls);
Band groupFooter(std::string name, std::string group, int height, std::vector<Control> controls);
Group breakOn(std::string name, Binding on, std::string parent = {});

// Controls.
Control fixedText(Rect at, std::string text, Align align = Align::Left);
Control field(Rect at, std::string picture, Binding use, Align align = Align::Left);
Control total(Rect at, std::string picture, Binding use, TotalKind kind, TotalReset reset,
              Align align = Align::Right);
Control pageNumber(Rect at, std::string picture, Align align = Align::Left);
Control box(Rect at, int penWidth = 10, std::optional<Colour> fill = std::nullopt);
Control line(Rect at, int penWidth = 10);
Control image(Rect at, std::string name, std::string file);
Control withFont(Control control, Font font);
Control named(Control control, std::string name);

// The paper as printed: width and height swapped in landscape.
Paper pageSize(const ReportDefinition& definition);

Band* findBand(ReportDefinition& definition, std::string_view name);
Control* findControl(ReportDefinition& definition, std::string_view name);

// Every control of the report, from the first to the last, takes this font.
void applyFont(ReportDefinition& definition, const Font& font);

// The image control named `name` shows `file`; false when there is no such
// control. A file that cannot be read leaves the image empty at output time.
bool setImageFile(ReportDefinition& definition, std::string_view name, std::string file);

}  // namespace velt1::report
