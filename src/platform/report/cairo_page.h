// Draws a page through cairo and pango, for the PDF and PNG outputs. Faces
// go through fontconfig (installedFace) so a missing face falls back to an
// installed one; images that cannot be read are left out.
#pragma once

#include <map>
#include <string>

#include "platform/report/page.h"

using cairo_t = struct _cairo;
using cairo_surface_t = struct _cairo_surface;
using PangoLayout = struct _PangoLayout;
using PangoFontDescription = struct _PangoFontDescription;

namespace velt1::report {

// One per output: keeps font descriptions and images between pages.
class CairoPagePainter {
 public:
  CairoPagePainter() = default;
  ~CairoPagePainter();
  CairoPagePainter(const CairoPagePainter&) = delete;
  CairoPagePainter& operator=(const CairoPagePainter&) = delete;

  // Draws the page on `cr`, whose user space must be thousandths of an inch
  // with the origin at the page's top-left corner. The same cr must be used
  // for every page of one painter.
  void draw(cairo_t* cr, const Page& page);

 private:
  PangoFontDescription* description(const Font& font);
  cairo_surface_t* image(const std::string& path);
  void text(cairo_t* cr, const PageText& t);

  PangoLayout* layout_ = nullptr;
  std::map<std::string, PangoFontDescription*> fonts_;
  std::map<std::string, cairo_surface_t*> images_;  // nullptr: not readable
};

}  // namespace velt1::report
