/*
 * Checks PNG output at three levels: the pixel size worked out for a page and zoom, the pixels
 * drawn, and the files a whole report produces. Sizes are compared both with the calculation and
 * with the header of the written file, so the two cannot drift apart. Pixels are read back through
 * cairo.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/report/png_page.h"
#include "platform/report/report_engine.h"
#include "report_fixture.h"
#include "png_file.h"
#include "temp_dir.h"

namespace velt1::report {
namespace {

using testing::SampleReport;
using testing::TempDir;

TEST(Png, PageSizeFollowsTheZoom) {
  struct Case {
    int width, height;
    double zoom;
    PixelSize expected;
  };
  // Pixels are thousandths of an inch x 96 / 1000 x zoom: 8500 gives 816 at zoom 1.0 and 1020 at
  // 1.25. At 0.0001 the result is below one pixel, and each side is held at 1.
  const std::vector<Case> cases = {
      {8500, 11000, 1.0, {816, 1056}},  // letter at 96 pixels to the inch
      {8500, 11000, 0.5, {408, 528}},  {8500, 11000, 1.25, {1020, 1320}},
      {11000, 8500, 0.75, {792, 612}},  // landscape
      {8500, 11000, 0.0001, {1, 1}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const Page page{
        1, c.width, c.height, {PageText{{500, 500, 3000, 200}, "Período", Font{}, Align::Left}}};
    EXPECT_EQ(pngSize(page, c.zoom), c.expected) << c.zoom;
    const std::string path = dir.file("page.png");
    ASSERT_TRUE(writePng(page, c.zoom, path)) << c.zoom;
    EXPECT_EQ(testing::pngFileSize(path), c.expected) << c.zoom;
  }
  const Page page{1, 8500, 11000, {}};
  // A zoom of zero or less is refused, unlike the tiny positive zoom above, which still gives an
  // image.
  EXPECT_FALSE(writePng(page, 0, dir.file("zero.png")));
  EXPECT_FALSE(writePng(page, -1, dir.file("negative.png")));
}

// A filled box lands where the page puts it, at any zoom.
TEST(Png, DrawingIsScaledFromThousandthsOfAnInch) {
  TempDir dir;
  // The box starts 1 inch across and 2 inches down, and is 2 inches wide and 1 high, so it covers
  // 1 to 3 inches across and 2 to 3 down.
  const Page page{1, 8500, 11000, {PageBox{{1000, 2000, 2000, 1000}, 0, kBlack, kBlack}}};
  for (const double zoom : {0.5, 2.0}) {
    const std::string path = dir.file("box.png");
    ASSERT_TRUE(writePng(page, zoom, path));
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a file it cannot load through the surface's status and not by a null pointer,
    // so this check must come before the pixel data is used.
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Turns inches into a pixel: (2.0, 2.5) at zoom 0.5 is column 96, row 120. Rows are stride
    // bytes apart, each pixel is a 4-byte word, and the mask drops the top byte, which holds no
    // colour.
    auto pixel = [&](double xInch, double yInch) {
      const int x = static_cast<int>(xInch * 96 * zoom), y = static_cast<int>(yInch * 96 * zoom);
      std::uint32_t v;
      std::memcpy(&v, data + y * stride + 4 * x, 4);
      return v & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(2.0, 2.5), 0x000000u) << zoom;  // inside the box
    EXPECT_EQ(pixel(0.5, 2.5), 0xFFFFFFu) << zoom;  // left of it
    EXPECT_EQ(pixel(2.0, 3.5), 0xFFFFFFu) << zoom;  // below it
    // The surface owns the pixel data, so it is released after the last read.
    cairo_surface_destroy(image);
  }
}

TEST(Png, EveryPageOfAReportAsItComes) {
  TempDir dir;
  SampleReport report;
  report.logo = dir.file("missing.png");
  PngPages files(dir.path(), "preview", 0.5);
  ReportEngine engine(report.definition(), files);
  report.printLines(engine, "A", 100);
  ASSERT_EQ(engine.finish(), Level::Benign);
  ASSERT_EQ(files.files().size(), 3u);
  EXPECT_EQ(files.files()[2], dir.file("preview0003.png"));
  // Half of 816 by 1056, the size of a letter page at zoom 1.0.
  for (const std::string& f : files.files())
    EXPECT_EQ(testing::pngFileSize(f), (PixelSize{408, 528})) << f;
}

}  // namespace
}  // namespace velt1::report
