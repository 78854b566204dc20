// The pixel size a PNG file declares in its header, read without decoding.
#pragma once

#include <cstdint>
#include <string>

#include "platform/report/png_page.h"
#include "temp_dir.h"

namespace velt1::report::testing {

inline PixelSize pngFileSize(const std::string& path) {
  const std::string bytes = readAll(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {};
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<int>(v);
  };
  return {be32(16), be32(20)};
}

}  // namespace velt1::report::testing
