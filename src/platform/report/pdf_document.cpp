/*
 * Draws pages one after another onto a single cairo PDF surface. The constructor opens the
 * surface, take() sizes, draws and emits a page, and finish() closes the file and settles the
 * result. ok_ carries a failure forward, so pages after it are refused.
 */
#include "platform/report/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

#include "platform/report/cairo_page.h"

namespace velt1::report {
namespace {

// Cairo measures a PDF in points, 72 to the inch: a page 8500 units wide becomes 612 points.
constexpr double kPointsPerUnit = 72.0 / 1000.0;

}  // namespace

struct PdfDocument::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  CairoPagePainter painter;
};

PdfDocument::PdfDocument(const std::string& path) : cairo_(std::make_unique<Cairo>()) {
  // The size is set again for each page, before anything is drawn on it.
  cairo_->surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
  if (cairo_surface_status(cairo_->surface) != CAIRO_STATUS_SUCCESS) {
    ok_ = false;
    return;
  }
  cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_CREATOR, "velt1");
  cairo_->cr = cairo_create(cairo_->surface);
  cairo_scale(cairo_->cr, kPointsPerUnit, kPointsPerUnit);
}

PdfDocument::~PdfDocument() {
  finish();
  if (cairo_->cr != nullptr) cairo_destroy(cairo_->cr);
  if (cairo_->surface != nullptr) cairo_surface_destroy(cairo_->surface);
}

bool PdfDocument::take(const Page& page) {
  if (!ok_ || finished_) return false;
  cairo_pdf_surface_set_size(cairo_->surface, page.width * kPointsPerUnit,
                             page.height * kPointsPerUnit);
  cairo_->painter.draw(cairo_->cr, page);
  cairo_show_page(cairo_->cr);
  ++pages_;
  // A cairo context keeps its first error, so one check here covers all the drawing of the page.
  ok_ = cairo_status(cairo_->cr) == CAIRO_STATUS_SUCCESS;
  return ok_;
}

bool PdfDocument::finish() {
  // A second call, such as the destructor's after an explicit finish(), only repeats the result.
  if (finished_) return ok_;
  finished_ = true;
  if (cairo_->surface == nullptr) return false;
  cairo_surface_finish(cairo_->surface);
  ok_ = ok_ && cairo_surface_status(cairo_->surface) == CAIRO_STATUS_SUCCESS;
  return ok_;
}

bool writePdf(const std::vector<Page>& pages, const std::string& path, int copies) {
  PdfDocument document(path);
  // Zero or negative copies still give one.
  for (int copy = 0; copy < std::max(copies, 1); ++copy)
    for (const Page& page : pages)
      if (!document.take(page)) return false;
  return document.finish();
}

}  // namespace velt1::report
