// Pages as Windows metafiles (through libUEMF): a placeable header with the
// page size at 1000 units per inch, so page coordinates are written as they
// are, and texts as 8-bit text records in Latin-1 with ANSI-charset fonts.
// These are the page image files the report frame copies to ".wmf".
#pragma once

#include <string>
#include <vector>

#include "platform/report/image_file.h"
#include "platform/report/page.h"

namespace velt1::report {

// Writes pages to files; keeps the images it read for the next pages.
class MetafileWriter {
 public:
  // False when the file could not be written.
  bool write(const Page& page, const std::string& path);

 private:
  ImageRgbCache images_;
};

bool writeMetafile(const Page& page, const std::string& path);

// A sink writing each page as it comes to `directory`/`stem` and a
// four-digit page number (more digits past 9999) with ".wmf".
class MetafilePages final : public PageSink {
 public:
  MetafilePages(std::string directory, std::string stem);
  bool take(const Page& page) override;
  // The files written, in page order.
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::string directory_;
  std::string stem_;
  MetafileWriter writer_;
  std::vector<std::string> files_;
};

}  // namespace velt1::report
