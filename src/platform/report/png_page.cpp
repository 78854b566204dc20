/*
 * Renders pages to PNG files by painting them on a cairo image surface, scaled from thousandths of
 * an inch to pixels. PngPages sends its pages through one PngWriter and lists just the files that
 * were written.
 */
#include "platform/report/png_page.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velt1::report {

PixelSize pngSize(const Page& page, double zoom) {
  const double scale = kScreenDotsPerInch * zoom / 1000.0;
  // At zoom 1 a page of 8500 by 11000 gives 816 by 1056 pixels; a tiny zoom still gets one pixel,
  // not an empty surface.
  return {std::max(1, static_cast<int>(std::lround(page.width * scale))),
          std::max(1, static_cast<int>(std::lround(page.height * scale)))};
}

// Each image has its own surface and context; the painter brings its layout
// to the new context before drawing.
bool PngWriter::write(const Page& page, double zoom, const std::string& path) {
  // The negated comparison refuses NaN as well as zero and below; infinity needs the second test.
  if (!(zoom > 0) || !std::isfinite(zoom)) return false;
  const PixelSize size = pngSize(page, zoom);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
  cairo_t* cr = cairo_create(surface);
  // A new image surface starts zeroed, which is black in RGB24, so the paper is painted first.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double scale = kScreenDotsPerInch * zoom / 1000.0;
  cairo_scale(cr, scale, scale);
  painter_.draw(cr, page);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  ok = ok && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool writePng(const Page& page, double zoom, const std::string& path) {
  PngWriter writer;
  return writer.write(page, zoom, path);
}

PngPages::PngPages(std::string directory, std::string stem, double zoom)
    : directory_(std::move(directory)), stem_(std::move(stem)), zoom_(zoom) {}

bool PngPages::take(const Page& page) {
  std::string path = pageFileName(directory_, stem_, page.number, ".png");
  if (!writer_.write(page, zoom_, path)) return false;
  files_.push_back(std::move(path));
  return true;
}

}  // namespace velt1::report
