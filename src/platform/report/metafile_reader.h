// Reads back what a metafile page holds: its placeable header and its texts,
// through libUEMF's record readers. Page checks and counts use it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velt1::report {

struct MetafileText {
  int x = 0;
  int y = 0;
  std::string text;  // UTF-8
};

struct MetafileContents {
  int width = 0;  // from the placeable header, in its units
  int height = 0;
  int unitsPerInch = 0;
  std::vector<MetafileText> texts;
  std::vector<std::string> faces;  // of the fonts created, in order
  std::vector<int> charsets;
  int images = 0;
};

// nullopt when the file is missing or is not a placeable metafile.
std::optional<MetafileContents> readMetafile(const std::string& path);

}  // namespace velt1::report
