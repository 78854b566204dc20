// Pages as PNG images for the print preview, drawn through cairo at a zoom:
// zoom 1 is 96 pixels to the inch, the screen's usual resolution.
#pragma once

#include <string>
#include <vector>

#include "platform/report/cairo_page.h"
#include "platform/report/page.h"

namespace velt1::report {

inline constexpr double kScreenDotsPerInch = 96;

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The size in pixels of the page at `zoom` (at least one pixel each way).
PixelSize pngSize(const Page& page, double zoom);

class PngWriter {
 public:
  // False when the zoom is not positive or the file could not be written.
  bool write(const Page& page, double zoom, const std::string& path);

 private:
  CairoPagePainter painter_;
};

bool writePng(const Page& page, double zoom, const std::string& path);

// A sink writing each page as it comes to `directory`/`stem`, the page number
// and ".png".
class PngPages final : public PageSink {
 public:
  PngPages(std::string directory, std::string stem, double zoom);
  bool take(const Page& page) override;
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::string directory_;
  std::string stem_;
  double zoom_;
  PngWriter writer_;
  std::vector<std::string> files_;
};

}  // namespace velt1::report
