/*
 * Decodes a PNG through cairo and repacks its pixels into tight RGB rows, blended over white.
 * ImageRgbCache keeps each result by path, null ones included, and shares it with its callers.
 */
#include "platform/report/image_file.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace velt1::report {
namespace {

// cairo keeps premultiplied alpha; composite over white so a transparent logo
// prints on paper as it shows on screen.
unsigned char overWhite(std::uint32_t channel, std::uint32_t alpha) {
  // The channel already carries its alpha, so only the white part is added: black at alpha 128
  // gives 0 + 127 = 127, and a fully transparent pixel gives 255.
  return static_cast<unsigned char>(channel + (255 - alpha));
}

}  // namespace

std::shared_ptr<const ImageRgb> readImageRgb(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(surface);
  auto image = std::make_shared<ImageRgb>();
  image->width = cairo_image_surface_get_width(surface);
  image->height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || image->width <= 0 || image->height <= 0 ||
      (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  image->rgb.resize(static_cast<std::size_t>(image->width) * image->height * 3);
  unsigned char* out = image->rgb.data();
  for (int y = 0; y < image->height; ++y) {
    // Cairo may pad its rows, so each row starts at a multiple of the stride, not of width * 4.
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < image->width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + 4 * x, 4);
      // Pixels are native 32-bit words, so shifts find the channels on either byte order. In RGB24
      // the top byte is undefined and must not be taken for alpha.
      const std::uint32_t alpha = format == CAIRO_FORMAT_ARGB32 ? pixel >> 24 : 255;
      *out++ = overWhite((pixel >> 16) & 0xFF, alpha);
      *out++ = overWhite((pixel >> 8) & 0xFF, alpha);
      *out++ = overWhite(pixel & 0xFF, alpha);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

std::shared_ptr<const ImageRgb> ImageRgbCache::get(const std::string& path) {
  if (auto found = images_.find(path); found != images_.end()) return found->second;
  auto image = readImageRgb(path);
  images_.emplace(path, image);
  return image;
}

}  // namespace velt1::report
