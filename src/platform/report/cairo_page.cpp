/*
 * Paints the items of a page in list order, so a later item covers an earlier one. The painter
 * keeps one text layout, created by the first draw and reused for every text, and two caches that
 * own their pango and cairo objects until the destructor releases them. Since the layout and the
 * cairo context carry state from one item to the next, each branch sets the colour, line width,
 * font or attributes it depends on before it draws.
 */
#include "platform/report/cairo_page.h"

#include <cairo.h>
#include <fmt/format.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/report/font_match.h"

namespace velt1::report {
namespace {

// Colour holds red in its lowest byte, so 0x0000FF gives red 1.0 with green and blue 0.
void setColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgb(cr, redOf(c) / 255.0, greenOf(c) / 255.0, blueOf(c) / 255.0);
}

// Pango's weights use the same scale, so 700 is bold as it stands; weightOf strips the italic,
// underline and strikeout flags first.
PangoWeight pangoWeight(int style) { return static_cast<PangoWeight>(weightOf(style)); }

}  // namespace

CairoPagePainter::~CairoPagePainter() {
  // Both maps own what they point to, so pointers handed out by description() and image() are
  // valid only while the painter lives.
  for (auto& [key, description] : fonts_) pango_font_description_free(description);
  for (auto& [path, surface] : images_)
    if (surface != nullptr) cairo_surface_destroy(surface);
  if (layout_ != nullptr) g_object_unref(layout_);
}

PangoFontDescription* CairoPagePainter::description(const Font& font) {
  // Colour is left out of the key because text() sets it on the context; texts that differ only in
  // colour share a description.
  const std::string key = fmt::format("{}|{}|{}", font.face, font.size, font.style);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, installedFace(font.face).c_str());
  // Sizes in the user space of the page: points to thousandths of an inch.
  pango_font_description_set_absolute_size(d, font.size * 1000.0 / 72.0 * PANGO_SCALE);
  // 8 points become 8 * 1000 / 72 = 111.1 page units, then times PANGO_SCALE. The absolute size
  // keeps pango from applying a resolution of its own.
  pango_font_description_set_weight(d, pangoWeight(font.style));
  pango_font_description_set_style(
      d, (font.style & kItalic) != 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  fonts_.emplace(key, d);
  return d;
}

cairo_surface_t* CairoPagePainter::image(const std::string& path) {
  if (auto found = images_.find(path); found != images_.end()) return found->second;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  // Cairo returns an error surface rather than null, so the status has to be asked; the error
  // surface still needs destroying. The nullptr stored in its place stops the file from being
  // tried again on the next page.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    surface = nullptr;
  }
  images_.emplace(path, surface);
  return surface;
}

void CairoPagePainter::text(cairo_t* cr, const PageText& t) {
  if (t.text.empty()) return;
  pango_layout_set_font_description(layout_, description(t.font));
  pango_layout_set_text(layout_, t.text.data(), static_cast<int>(t.text.size()));
  // Underline and strikeout are not part of a pango font description, so they travel as attributes
  // of the layout.
  PangoAttrList* attributes = nullptr;
  if ((t.font.style & (kUnderline | kStrikeout)) != 0) {
    attributes = pango_attr_list_new();
    if ((t.font.style & kUnderline) != 0)
      pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if ((t.font.style & kStrikeout) != 0)
      pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  }
  // Runs for plain texts too: a null list clears the underline or strikeout that the previous text
  // left on the shared layout. The layout takes its own reference, hence the unref.
  pango_layout_set_attributes(layout_, attributes);
  if (attributes != nullptr) pango_attr_list_unref(attributes);
  int width = 0;
  int height = 0;
  pango_layout_get_size(layout_, &width, &height);
  // Alignment uses the measured width. With a box at 1000, 2000 wide, and a text of 500, right
  // gives x = 2500 and centre x = 1750. A text wider than its box starts left of it in both cases.
  const double textWidth = static_cast<double>(width) / PANGO_SCALE;
  double x = t.box.x;
  if (t.align == Align::Right)
    x = t.box.x + t.box.width - textWidth;
  else if (t.align == Align::Centre)
    x = t.box.x + (t.box.width - textWidth) / 2;
  setColour(cr, t.font.colour);
  cairo_move_to(cr, x, t.box.y);
  pango_cairo_show_layout(cr, layout_);
}

void CairoPagePainter::draw(cairo_t* cr, const Page& page) {
  if (layout_ == nullptr) {
    layout_ = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Metrics that do not depend on the zoom keep every output's layout alike.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
    cairo_font_options_destroy(options);
    // The layout must be told that its context changed, or it could keep measurements made with
    // the earlier font options.
    pango_layout_context_changed(layout_);
  } else {
    // Brings the layout in line with the context's current transformation before it is measured
    // again.
    pango_cairo_update_layout(cr, layout_);
  }
  for (const PageItem& item : page.items) {
    if (const auto* t = std::get_if<PageText>(&item)) {
      text(cr, *t);
    } else if (const auto* l = std::get_if<PageLine>(&item)) {
      setColour(cr, l->colour);
      // Cairo strokes nothing at width 0, so the thinnest line is one thousandth of an inch.
      cairo_set_line_width(cr, std::max(l->width, 1));
      cairo_move_to(cr, l->x1, l->y1);
      cairo_line_to(cr, l->x2, l->y2);
      cairo_stroke(cr);
    } else if (const auto* b = std::get_if<PageBox>(&item)) {
      cairo_rectangle(cr, b->box.x, b->box.y, b->box.width, b->box.height);
      if (b->fill) {
        setColour(cr, *b->fill);
        // Preserve keeps the rectangle as the current path, which the stroke below needs for the
        // outline.
        cairo_fill_preserve(cr);
      }
      setColour(cr, b->pen);
      cairo_set_line_width(cr, std::max(b->penWidth, 1));
      cairo_stroke(cr);
    } else if (const auto* i = std::get_if<PageImage>(&item)) {
      cairo_surface_t* surface = image(i->file);
      if (surface == nullptr) continue;
      const int w = cairo_image_surface_get_width(surface);
      const int h = cairo_image_surface_get_height(surface);
      if (w <= 0 || h <= 0) continue;
      // Translation and scale apply to this image only; without the save and restore every later
      // item would be moved and resized. A picture 200 pixels wide in a box of 1000 is scaled by
      // 5, and the two axes scale separately, so it fills the box even if its proportions change.
      cairo_save(cr);
      cairo_translate(cr, i->box.x, i->box.y);
      cairo_scale(cr, static_cast<double>(i->box.width) / w,
                  static_cast<double>(i->box.height) / h);
      cairo_set_source_surface(cr, surface, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
}

}  // namespace velt1::report
