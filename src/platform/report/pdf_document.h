// The whole report as one PDF, through cairo: each page is drawn and written
// out as it comes, so the document is never held whole in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/page.h"

namespace velt1::report {

class PdfDocument final : public PageSink {
 public:
  explicit PdfDocument(const std::string& path);
  ~PdfDocument() override;
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  bool take(const Page& page) override;
  // Completes the file; false when it could not be written.
  bool finish() override;
  int pages() const { return pages_; }

 private:
  struct Cairo;
  std::unique_ptr<Cairo> cairo_;
  int pages_ = 0;
  bool finished_ = false;
  bool ok_ = true;
};

// The pages as one PDF at `path`, `copies` times over, each copy whole
// (collated): a file stands for a printer that has no copy count.
bool writePdf(const std::vector<Page>& pages, const std::string& path, int copies = 1);

}  // namespace velt1::report
