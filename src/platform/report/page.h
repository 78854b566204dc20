// A laid-out page, independent of any device: what to draw and where, in
// thousandths of an inch from the top-left corner of the paper. Texts are
// final (pictures applied); every output (metafile, PDF, PNG) draws the same
// page.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/report/font.h"
#include "platform/report/report_definition.h"

namespace velt1::report {

struct PageText {
  Rect box;
  std::string text;  // UTF-8
  Font font;
  Align align = Align::Left;
};

struct PageLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int width = 10;
  Colour colour = kBlack;
};

struct PageBox {
  Rect box;
  int penWidth = 10;
  Colour pen = kBlack;
  std::optional<Colour> fill;
};

struct PageImage {
  Rect box;
  std::string file;
};

using PageItem = std::variant<PageText, PageLine, PageBox, PageImage>;

struct Page {
  int number = 0;  // from 1
  int width = 0;
  int height = 0;
  std::vector<PageItem> items;  // in drawing order
};

// The texts of a page in drawing order, for checks and searches.
std::vector<std::string> pageTexts(const Page& page);

// The file of page `number` among a report's page files: `directory`/`stem`,
// the number in four digits (more past 9999) and `extension`.
std::string pageFileName(const std::string& directory, const std::string& stem, int number,
                         const std::string& extension);

// Where finished pages go, one at a time, in page order.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // False when the page could not be kept or written.
  virtual bool take(const Page& page) = 0;
  // After the last page; false when the output could not be completed.
  virtual bool finish() { return true; }
};

// Keeps every page: the print preview's page list.
class PageList final : public PageSink {
 public:
  bool take(const Page& page) override;
  const std::vector<Page>& pages() const { return pages_; }
  std::vector<Page> release() { return std::move(pages_); }

 private:
  std::vector<Page> pages_;
};

// Hands each page to several sinks (the page files and a PDF, say).
class PageFanOut final : public PageSink {
 public:
  explicit PageFanOut(std::vector<PageSink*> sinks) : sinks_(std::move(sinks)) {}
  bool take(const Page& page) override;
  bool finish() override;

 private:
  std::vector<PageSink*> sinks_;
};

}  // namespace velt1::report
