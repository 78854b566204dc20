/*
 * Builds report definitions from small factory functions and offers lookups and edits on the
 * finished data. The factories fill in only what their kind needs and leave the other members at
 * their defaults, so a layout can be written as one nested expression. ReportEngine takes its
 * definition by value, so font and image changes have to be made before the engine is constructed.
 */
#include "platform/report/report_definition.h"

#include <utility>

namespace velt1::report {

// Groups, bands and landscape keep their defaults; the caller sets them afterwards.
ReportDefinition reportDefinition(std::string name, Paper paper, Rect area, Font font) {
  ReportDefinition d;
  d.name = std::move(name);
  d.paper = paper;
  d.area = area;
  d.font = std::move(font);
  return d;
}

namespace {

Band makeBand(std::string name, BandKind kind, Rect at, std::vector<Control> controls,
              std::string group) {
  Band b;
  b.name = std::move(name);
  b.kind = kind;
  b.at = at;
  b.controls = std::move(controls);
  b.group = std::move(group);
  return b;
}

}  // namespace

Band pageHeader(Rect at, std::vector<Control> controls) {
  return makeBand("pageHeader", BandKind::PageHeader, at, std::move(controls), {});
}

Band pageFooter(Rect at, std::vector<Control> controls) {
  return makeBand("pageFooter", BandKind::PageFooter, at, std::move(controls), {});
}

Band detail(std::string name, int height, std::vector<Control> controls, std::string group) {
  // Only the height matters for the flow: the engine adds x to the area's left edge, so 0 puts the
  // band flush with it.
  return makeBand(std::move(name), BandKind::Detail, {0, 0, 0, height}, std::move(controls),
                  std::move(group));
}

Band groupHeader(std::string name, std::string group, int height, std::vector<Control> controls) {
  return makeBand(std::move(name), BandKind::GroupHeader, {0, 0, 0, height}, std::move(controls),
                  std::move(group));
}

Band groupFooter(std::string name, std::string group, int height, std::vector<Control> controls) {
  return makeBand(std::move(name), BandKind::GroupFooter, {0, 0, 0, height}, std::move(controls),
                  std::move(group));
}

// A parent must be declared before its children in the definition's groups; the engine treats any
// other parent as none.
Group breakOn(std::string name, Binding on, std::string parent) {
  return Group{std::move(name), std::move(on), std::move(parent)};
}

Control fixedText(Rect at, std::string text, Align align) {
  Control c;
  c.kind = ControlKind::Text;
  c.at = at;
  c.text = std::move(text);
  c.align = align;
  return c;
}

Control field(Rect at, std::string picture, Binding use, Align align) {
  Control c;
  c.kind = ControlKind::String;
  c.at = at;
  c.picture = std::move(picture);
  c.use = std::move(use);
  c.align = align;
  return c;
}

Control total(Rect at, std::string picture, Binding use, TotalKind kind, TotalReset reset,
              Align align) {
  // Starting from field makes it a String control, the kind whose totals the engine prints.
  Control c = field(at, std::move(picture), std::move(use), align);
  c.total = kind;
  c.reset = reset;
  return c;
}

Control pageNumber(Rect at, std::string picture, Align align) {
  Control c;
  c.kind = ControlKind::PageNumber;
  c.at = at;
  c.picture = std::move(picture);
  c.align = align;
  return c;
}

Control box(Rect at, int penWidth, std::optional<Colour> fill) {
  Control c;
  c.kind = ControlKind::Box;
  c.at = at;
  c.penWidth = penWidth;
  c.fill = fill;
  return c;
}

Control line(Rect at, int penWidth) {
  Control c;
  c.kind = ControlKind::Line;
  c.at = at;
  // The rectangle's size gives the direction: height 0 draws a horizontal line, width 0 a vertical
  // one.
  c.penWidth = penWidth;
  return c;
}

Control image(Rect at, std::string name, std::string file) {
  Control c;
  c.kind = ControlKind::Image;
  c.at = at;
  c.name = std::move(name);
  // An image's file name lives in text, where setImageFile replaces it and the engine reads it.
  c.text = std::move(file);
  return c;
}

// Takes and returns the control by value, so calls nest: named(withFont(field(...), font),
// "?Total").
Control withFont(Control control, Font font) {
  control.font = std::move(font);
  return control;
}

Control named(Control control, std::string name) {
  control.name = std::move(name);
  return control;
}

// Only the paper is swapped: letter in landscape gives 11000 by 8500, but the report area must
// already be written for that orientation.
Paper pageSize(const ReportDefinition& definition) {
  if (!definition.landscape) return definition.paper;
  return {definition.paper.height, definition.paper.width};
}

// The pointer is into the bands vector, so adding or removing bands may leave it dangling.
Band* findBand(ReportDefinition& definition, std::string_view name) {
  for (Band& band : definition.bands)
    if (band.name == name) return &band;
  return nullptr;
}

// Unnamed controls are skipped, so an empty name finds nothing. With duplicate names the first in
// band order is returned.
Control* findControl(ReportDefinition& definition, std::string_view name) {
  for (Band& band : definition.bands)
    for (Control& control : band.controls)
      if (!control.name.empty() && control.name == name) return &control;
  return nullptr;
}

// Replaces fonts given by withFont too. Setting the definition's font as well covers controls
// added later without one.
void applyFont(ReportDefinition& definition, const Font& font) {
  definition.font = font;
  for (Band& band : definition.bands)
    for (Control& control : band.controls) control.font = font;
}

bool setImageFile(ReportDefinition& definition, std::string_view name, std::string file) {
  Control* control = findControl(definition, name);
  // The kind is checked because text means a caption in a Text control, which must not become a
  // file name.
  if (control == nullptr || control->kind != ControlKind::Image) return false;
  control->text = std::move(file);
  return true;
}

}  // namespace velt1::report
