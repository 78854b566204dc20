// Report pages per second and peak memory, to metafiles, to PDF and to PNG,
// for a detail report of 1,000 and of 10,000 lines, each beside a bare
// reference that draws the same texts at the same places straight through
// libUEMF or cairo and pango, with no report engine. Each case runs in a
// process of its own, so the peak resident size (ru_maxrss) is that case's:
// for the streaming outputs it stays flat as the pages grow; the preview's
// page list, which keeps every page, is shown for contrast.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fmt/format.h>
#include <pango/pangocairo.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <uemf.h>
#include <uwmf.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/latin1.h"
#include "platform/report/metafile_writer.h"
#include "platform/report/pdf_document.h"
#include "platform/report/png_page.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_engine.h"
#include "platform/report/run_command.h"

namespace velt1::report {
namespace {

// Coordinates here are thousandths of an inch on a Letter page, 8500 by 11000. Forty lines of 200
// take 8000 units, from 1500 down to 9500.
constexpr int kLineHeight = 200;
constexpr int kLinesPerPage = 40;
// Both the engine's PNG pages and barePng scale by this. The 816 by 1056 surface in barePng is the
// size for 1.0, so the two must change together.
constexpr double kZoom = 1.0;

// The report's fields are bound to one such object, which runEngine rewrites before each print.
struct Row {
  std::string item;
  double amount = 0;
};

std::string itemOf(int i) { return fmt::format("Artículo de prueba número {:06}", i); }
std::string amountOf(int i) { return fmt::format("{:12.2f}", i * 1.25); }

// Field positions are relative to their band, so the right edges are 500+6000+1500 for the page
// number and 500+5000+2500 for the amount. Both make 8000, the x that barePage uses for
// right-aligned texts; a move here must be repeated there.
ReportDefinition benchReport(const Row& row) {
  ReportDefinition def =
      reportDefinition("Bench", kLetter, {500, 1500, 7500, kLineHeight * kLinesPerPage},
                       Font{"DejaVu Sans", 9, kBlack, kWeightNormal});
  def.bands = {
      pageHeader({500, 300, 7500, 1100},
                 {fixedText({0, 0, 3000, 200}, "Sistema - Tervalon"),
                  fixedText({0, 250, 3000, 200}, "Período 2024 03"),
                  pageNumber({6000, 0, 1500, 200}, "@pPagina <<<#p", Align::Right)}),
      detail("detail", kLineHeight,
             {field({0, 0, 4500, 180}, "@s40", bound(row.item)),
              field({5000, 0, 2500, 180}, "@n12.2", bound(row.amount), Align::Right)}),
  };
  return def;
}

// Counts pages and keeps none: the engine's own cost.
class CountingSink final : public PageSink {
 public:
  // The page is dropped; the count that runEngine returns comes from the engine's pagesDone.
  bool take(const Page&) override { return true; }
};

// Answers the page count, or -1 for an unknown output or a failed finish. The row and the sink are
// declared before the engine that uses them, so they are destroyed after it.
int runEngine(const std::string& output, int lines, const std::string& dir) {
  Row row;
  std::unique_ptr<PageSink> sink;
  // Non-owning: it keeps the list's own type within reach once the sink pointer has taken
  // ownership.
  PageList* list = nullptr;
  if (output == "wmf")
    sink = std::make_unique<MetafilePages>(dir, "page");
  else if (output == "pdf")
    sink = std::make_unique<PdfDocument>(dir + "/report.pdf");
  else if (output == "png")
    sink = std::make_unique<PngPages>(dir, "page", kZoom);
  else if (output == "layout")
    sink = std::make_unique<CountingSink>();
  else if (output == "list") {
    auto l = std::make_unique<PageList>();
    list = l.get();
    sink = std::move(l);
  } else
    return -1;
  ReportEngine engine(benchReport(row), *sink);
  for (int i = 1; i <= lines; ++i) {
    row.item = itemOf(i);
    row.amount = i * 1.25;
    engine.print("detail");
  }
  if (engine.finish() != Level::Benign) return -1;
  return list != nullptr ? static_cast<int>(list->pages().size()) : engine.pagesDone();
}

// The texts of one page of the bare references, at the engine's places.
struct BareText {
  // The left edge of the text, or its right edge when `right` is set; y is the top.
  int x, y;
  std::string text;
  bool right;
};

std::vector<BareText> barePage(int page, int lines) {
  std::vector<BareText> texts = {{500, 300, "Sistema - Tervalon", false},
                                 {500, 550, "Período 2024 03", false},
                                 {8000, 300, fmt::format("Pagina {:4}", page), true}};
  const int first = (page - 1) * kLinesPerPage + 1;
  for (int i = first; i < first + kLinesPerPage && i <= lines; ++i) {
    const int y = 1500 + (i - first) * kLineHeight;
    texts.push_back({500, y, itemOf(i), false});
    texts.push_back({8000, y, amountOf(i), true});
  }
  return texts;
}

// Division rounded up: 1,000 lines give 25 pages and 1,001 give 26. Zero lines give 0, which
// runCase reports as a failure.
int pagesFor(int lines) { return (lines + kLinesPerPage - 1) / kLinesPerPage; }

int bareWmf(int lines, const std::string& dir) {
  for (int p = 1; p <= pagesFor(lines); ++p) {
    WMFTRACK* wt = nullptr;
    WMFHANDLES* wht = nullptr;
    wmf_start(fmt::format("{}/bare{:04}.wmf", dir, p).c_str(), 65536, 65536, &wt);
    wmf_htable_create(128, 128, &wht);
    // 8.5 by 11 inches at 1000 units per inch agrees with the 8500 by 11000 window set below, so
    // the report's coordinates go in unscaled.
    U_PAIRF size{8.5F, 11.0F};
    wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(&size, 1000)), wt, 1);
    // The final 1 lets the library free each record once it is appended, so callers must not keep
    // or free it.
    auto add = [&](char* r) { wmf_append(reinterpret_cast<U_METARECORD*>(r), wt, 1); };
    add(U_WMRSETWINDOWEXT_set(point16_set(8500, 11000)));
    char face[32] = "DejaVu Sans";
    // A negative height asks for the character height, not the cell height: 9 points are 9/72 of
    // an inch, or 125 units.
    U_FONT* font = U_FONT_set(-125, 0, 0, 0, 400, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, face);
    uint32_t handle = 0;
    add(wcreatefontindirect_set(&handle, wht, font));
    std::free(font);
    add(wselectobject_set(handle, wht));
    // Matches neither alignment, so the first text always writes one; after that a record is added
    // only when the side changes.
    int align = -1;
    const U_RECT16 none{0, 0, 0, 0};
    for (const BareText& t : barePage(p, lines)) {
      const int want = t.right ? U_TA_RIGHT : U_TA_LEFT;
      if (want != align) add(U_WMRSETTEXTALIGN_set(static_cast<uint16_t>(align = want)));
      // The record takes a byte count of single-byte text. "Artículo de prueba número 000001" is
      // 34 bytes in UTF-8 but 32 here.
      const std::string latin = toLatin1(t.text);
      add(U_WMREXTTEXTOUT_set(point16_set(static_cast<int16_t>(t.x), static_cast<int16_t>(t.y)),
                              static_cast<int16_t>(latin.size()), 0, latin.c_str(), nullptr, none));
    }
    add(U_WMREOF_set());
    wmf_finish(wt);
    wmf_free(&wt);
    wmf_htable_free(&wht);
  }
  return pagesFor(lines);
}

// Pango measures in units of 1/PANGO_SCALE, so the width is divided before it is taken from the
// right edge: a text 1500 wide ending at 8000 starts at 6500.
void bareDraw(cairo_t* cr, PangoLayout* layout, int page, int lines) {
  for (const BareText& t : barePage(page, lines)) {
    pango_layout_set_text(layout, t.text.data(), static_cast<int>(t.text.size()));
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    cairo_move_to(cr, t.right ? t.x - static_cast<double>(w) / PANGO_SCALE : t.x, t.y);
    pango_cairo_show_layout(cr, layout);
  }
}

// The context must already be scaled, since the layout takes up its transformation when created.
// The caller owns the result and releases it with g_object_unref.
PangoLayout* bareLayout(cairo_t* cr) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(d, 125.0 * PANGO_SCALE);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  return layout;
}

int barePdf(int lines, const std::string& dir) {
  cairo_surface_t* surface = cairo_pdf_surface_create((dir + "/bare.pdf").c_str(), 612, 792);
  cairo_t* cr = cairo_create(surface);
  // 72 points per 1000 units: 8500 becomes 612 and 11000 becomes 792. The scale outlasts
  // cairo_show_page, so one layout serves the whole document.
  cairo_scale(cr, 0.072, 0.072);
  PangoLayout* layout = bareLayout(cr);
  for (int p = 1; p <= pagesFor(lines); ++p) {
    bareDraw(cr, layout, p, lines);
    cairo_show_page(cr);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return pagesFor(lines);
}

int barePng(int lines, const std::string& dir) {
  for (int p = 1; p <= pagesFor(lines); ++p) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 816, 1056);
    cairo_t* cr = cairo_create(surface);
    // A new image surface starts out black, so it is painted white before the black text is drawn.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_scale(cr, 0.096 * kZoom, 0.096 * kZoom);
    PangoLayout* layout = bareLayout(cr);
    bareDraw(cr, layout, p, lines);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, fmt::format("{}/bare{:04}.png", dir, p).c_str());
    cairo_surface_destroy(surface);
  }
  return pagesFor(lines);
}

// One case in this process: prints "pages seconds peak-KiB".
int runCase(const std::string& name, int lines) {
  // mkdtemp replaces the X's in this string, which then names the new directory. This happens
  // before the clock starts.
  std::string dir = (std::filesystem::temp_directory_path() / "velt1-bench-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return 1;
  const auto start = std::chrono::steady_clock::now();
  int pages = -1;
  if (name == "bare-wmf")
    pages = bareWmf(lines, dir);
  else if (name == "bare-pdf")
    pages = barePdf(lines, dir);
  else if (name == "bare-png")
    pages = barePng(lines, dir);
  else
    pages = runEngine(name, lines, dir);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  // The peak covers the whole life of the process and never falls, hence one process per case.
  getrusage(RUSAGE_SELF, &usage);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  // measure parses this line with sscanf, so the two formats must change together.
  std::printf("%d %.6f %ld\n", pages, seconds, usage.ru_maxrss);
  return pages > 0 ? 0 : 1;
}

struct Figure {
  int pages = 0;
  double seconds = 0;
  long peakKiB = 0;
  double pagesPerSecond() const { return seconds > 0 ? pages / seconds : 0; }
};

// The best time of three runs; the peak memory of the same run.
Figure measure(const std::string& name, int lines) {
  // One failed run discards the earlier ones and answers zeros, which print as 0 pages per second.
  Figure best;
  for (int run = 0; run < 3; ++run) {
    // Starts this same executable again; with the program name these make the four arguments main
    // tests for.
    const CommandResult r = runCommand({"/proc/self/exe", "--case", name, std::to_string(lines)},
                                       std::chrono::minutes(10));
    Figure f;
    if (!r.succeeded() ||
        std::sscanf(r.output.c_str(), "%d %lf %ld", &f.pages, &f.seconds, &f.peakKiB) != 3) {
      std::fprintf(stderr, "case %s %d failed: %s\n", name.c_str(), lines, r.errors.c_str());
      return {};
    }
    // The first run is taken unconditionally, because best.seconds starts at 0 and no time would
    // beat it.
    if (run == 0 || f.seconds < best.seconds) best = f;
  }
  return best;
}

int runAll() {
  const std::vector<int> sizes = {1000, 10000};
  // An empty second name means no bare reference: dashes are printed in its columns.
  const std::vector<std::pair<std::string, std::string>> outputs = {
      {"wmf", "bare-wmf"}, {"pdf", "bare-pdf"}, {"png", "bare-png"}, {"layout", ""}, {"list", ""}};
  std::map<std::pair<std::string, int>, Figure> figures;
  std::printf("%-8s %7s %6s %10s %10s %7s %9s %9s\n", "output", "lines", "pages", "pages/s",
              "bare p/s", "ratio", "peak MiB", "bare MiB");
  for (const auto& [output, bare] : outputs) {
    for (const int lines : sizes) {
      const Figure f = measure(output, lines);
      figures[{output, lines}] = f;
      if (bare.empty()) {
        std::printf("%-8s %7d %6d %10.1f %10s %7s %9.1f %9s\n", output.c_str(), lines, f.pages,
                    f.pagesPerSecond(), "-", "-", f.peakKiB / 1024.0, "-");
        continue;
      }
      const Figure b = measure(bare, lines);
      std::printf("%-8s %7d %6d %10.1f %10.1f %7.2f %9.1f %9.1f\n", output.c_str(), lines, f.pages,
                  f.pagesPerSecond(), b.pagesPerSecond(),
                  b.pagesPerSecond() > 0 ? f.pagesPerSecond() / b.pagesPerSecond() : 0,
                  f.peakKiB / 1024.0, b.peakKiB / 1024.0);
    }
  }
  std::printf("\npeak memory, 10,000 lines against 1,000 (1.00 is flat):\n");
  for (const auto& [output, bare] : outputs) {
    // The keys repeat the values in `sizes`; a size not measured would be inserted here as zeros.
    // Insertion into a map leaves earlier references valid, so `small` survives the next lookup.
    const Figure& small = figures[{output, 1000}];
    const Figure& large = figures[{output, 10000}];
    std::printf("  %-8s %.2f\n", output.c_str(),
                small.peakKiB > 0 ? double(large.peakKiB) / small.peakKiB : 0);
  }
  return 0;
}

}  // namespace
}  // namespace velt1::report

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--case")
    return velt1::report::runCase(argv[2], std::atoi(argv[3]));
  return velt1::report::runAll();
}
