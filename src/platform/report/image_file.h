// Images that report controls show, read from files. PNG files are read
// (through cairo); a file that is missing or not readable gives no image and
// the control stays empty, which never stops a report.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velt1::report {

// Pixels as 8-bit red, green, blue over white, top row first, no padding.
struct ImageRgb {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

// nullptr when the file cannot be read as an image.
std::shared_ptr<const ImageRgb> readImageRgb(const std::string& path);

// Images read once per output, as a logo repeats on every page. Failures are
// remembered as well, so a missing file is looked for once.
class ImageRgbCache {
 public:
  std::shared_ptr<const ImageRgb> get(const std::string& path);

 private:
  std::map<std::string, std::shared_ptr<const ImageRgb>> images_;
};

}  // namespace velt1::report
