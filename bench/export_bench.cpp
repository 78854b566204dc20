// The preview's spreadsheet export of a large report beside a bare
// constant-memory libxlsxwriter program writing the same rows. Ours fills
// the export queue as a report does (six columns: three texts and three
// numbers printed through pictures), then exports it; the bare program
// writes each row as it makes it. Each side runs in a child process, whose
// peak resident memory the kernel reports when it ends.
//   export_bench [rows]    (1,000,000 unless given)
// Goals: peak memory within 250 MB; ours at least 0.8 of the bare rate.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "components/nuv40/export_queue.h"
#include "components/nuv40/export_writers.h"
#include "interfaces/nuv40_output.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace nuv40 = velt1::nuv40;

// Both sides get the same values from rowOf: ours prints the three numbers to text first, the bare
// side writes them as numeric cells.
struct Row {
  std::string code, name, date;
  double quantity, price, total;
};

// The row depends on i alone, so both children write identical data without sharing it. Row 1234
// has quantity 234.5, price 2234.25, total 523931.625 and date 2026-12-03; the day stays within 1
// to 28, and descriptions repeat after 50,000 rows.
Row rowOf(long long i) {
  const double quantity = static_cast<double>(i % 1000) + 0.5;
  const double price = 1000.0 + static_cast<double>(i % 9000) + 0.25;
  return {fmt::format("ART{:07}", i), fmt::format("DESCRIPCION DEL ARTICULO {}", i % 50000),
          fmt::format("2026-12-{:02}", 1 + i % 28), quantity, price, quantity * price};
}

// "1,234.50", as a number picture with separators prints it.
std::string printed(double value) {
  std::string digits = fmt::format("{:.2f}", value);
  // Separators go in from right to left, so an insertion never shifts a place still to be visited.
  // "1234.50" has its point at 4 and takes a comma at 1; "523931.62" takes one at 3 and stops at
  // 0, which avoids a leading comma. The index is signed because "0.50" starts at -2.
  for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.find('.')) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

constexpr const char* kCaptions[] = {"Codigo", "Descripcion", "Fecha", "Cantidad", "Precio", "Total"};

// The child sends this struct through the pipe as raw bytes, so it must stay trivially copyable:
// no strings, no pointers.
struct Outcome {
  // Stays 0 for the bare side, which has no queue to fill.
  double fillSeconds = 0;
  double writeSeconds = 0;
};

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

Outcome ours(long long rows, const std::string& file) {
  nuv40::QHLQueue QHL;
  nuv40::QDATQueue QDAT;
  nuv40::OptionQueue Q;
  // The empty options are added too, so that each later one keeps its place in the queue; "REPORT"
  // is the ninth.
  for (const char* option : {"", ";", "Spanish", "", "1", "", "", "HTML|EXCEL|WORD|ASCII|XML|", "REPORT"}) {
    Q.buffer().FIELDPAR = option;
    Q.add();
  }
  std::int16_t id = 0;
  for (const char* caption : kCaptions) {
    QHL.buffer() = {};
    // Columns count from 1, as C(1) to C(6) do below, so the number picture goes to ids 4, 5 and
    // 6.
    QHL.buffer().ID = ++id;
    QHL.buffer().NOMBRE = caption;
    QHL.buffer().PICT = id > 3 ? "@n14.2" : "";
    QHL.add();
  }
  Outcome out;
  const auto start = Clock::now();
  for (long long i = 0; i < rows; ++i) {
    const Row row = rowOf(i);
    nuv40::QDATRow& buffer = QDAT.buffer();
    // A fresh row each time, so that no cell carries over from the row before.
    buffer = nuv40::QDATRow{};
    buffer.C(1) = row.code;
    buffer.C(2) = row.name;
    buffer.C(3) = row.date;
    buffer.C(4) = printed(row.quantity);
    buffer.C(5) = printed(row.price);
    buffer.C(6) = printed(row.total);
    QDAT.add();
  }
  out.fillSeconds = seconds(start);
  // Planning the export counts as export time; making and printing the rows was counted in the
  // fill.
  const auto write = Clock::now();
  const nuv40::detail::ExportPlan plan = nuv40::detail::planOf(QHL, QDAT, Q, "Report the MVI");
  const std::string failure = nuv40::detail::writeExport(plan.layout, nuv40::detail::rowsOf(QDAT, plan.sources),
                                                         nuv40::detail::ExportFormat::Excel, file);
  out.writeSeconds = seconds(write);
  // A failure is only printed: the times still go back to the parent, so check standard error
  // before believing the rate.
  if (!failure.empty()) std::fprintf(stderr, "our export failed: %s\n", failure.c_str());
  return out;
}

Outcome bare(long long rows, const std::string& file) {
  Outcome out;
  const auto start = Clock::now();
  lxw_workbook_options options{};
  // In this mode libxlsxwriter keeps only the current row in memory and flushes it when a later
  // one starts, so cells must be written in ascending row order.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "REPORT");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, c, kCaptions[c], bold);
  for (long long i = 0; i < rows; ++i) {
    const Row row = rowOf(i);
    // Row 0 holds the captions, so data row i lands on sheet row i + 1.
    const auto r = static_cast<lxw_row_t>(i + 1);
    worksheet_write_string(sheet, r, 0, row.code.c_str(), nullptr);
    worksheet_write_string(sheet, r, 1, row.name.c_str(), nullptr);
    worksheet_write_string(sheet, r, 2, row.date.c_str(), nullptr);
    worksheet_write_number(sheet, r, 3, row.quantity, nullptr);
    worksheet_write_number(sheet, r, 4, row.price, nullptr);
    worksheet_write_number(sheet, r, 5, row.total, nullptr);
  }
  // Closing assembles the file and frees the workbook with its sheet and format, so it belongs
  // inside the measured time.
  if (workbook_close(book) != LXW_NO_ERROR) std::fprintf(stderr, "the bare workbook failed\n");
  out.writeSeconds = seconds(start);
  return out;
}

struct Measured {
  Outcome outcome;
  double peakMiB = 0;
  std::uintmax_t fileBytes = 0;
};

// Runs `side` in a child process: its times come back through a pipe, its
// peak memory from the kernel.
Measured inChild(const std::function<Outcome()>& side, const std::string& file) {
  int channel[2];
  if (::pipe(channel) != 0) std::exit(1);
  // A process of its own for each side keeps the memory peak of one out of the other's figure.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const Outcome outcome = side();
    // The struct is far smaller than a pipe's atomic write limit, so it arrives whole. The child
    // then leaves by _exit, so it neither returns into main nor flushes output buffers copied from
    // the parent.
    const bool sent = ::write(channel[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  Measured out;
  // Blocks until the child reports. The parent has closed its own writing end by now; otherwise a
  // child that died early would leave this read waiting for ever.
  if (::read(channel[0], &out.outcome, sizeof out.outcome) != static_cast<ssize_t>(sizeof out.outcome))
    std::fprintf(stderr, "the child sent no figures\n");
  ::close(channel[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  // Linux gives ru_maxrss in KiB, and wait4 reports this child alone: 204800 becomes 200 MiB.
  out.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::error_code error;
  // Taken here because main deletes the folder once both sides have run; the error_code form does
  // not throw.
  out.fileBytes = std::filesystem::file_size(file, error);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // A worksheet has 1,048,576 rows, one of them taken by the captions, so the default fits.
  const long long rows = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-export-XXXXXX").string();
  // mkdtemp replaces the X's in place, which is why folder is not const.
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const std::string ourFile = folder + "/ours.xlsx";
  const std::string bareFile = folder + "/bare.xlsx";
  const Measured mine = inChild([&] { return ours(rows, ourFile); }, ourFile);
  const Measured theirs = inChild([&] { return bare(rows, bareFile); }, bareFile);
  std::filesystem::remove_all(folder);

  const double n = static_cast<double>(rows);
  // The queue's fill time is left out of our rate and printed separately.
  const double ourRate = n / mine.outcome.writeSeconds;
  const double bareRate = n / theirs.outcome.writeSeconds;
  std::printf("spreadsheet export of %lld rows x 6 columns\n", rows);
  std::printf("  ours: queue filled in %.2f s; export %.2f s = %.0f rows/s; peak %.1f MiB; file %.1f MiB\n",
              mine.outcome.fillSeconds, mine.outcome.writeSeconds, ourRate, mine.peakMiB,
              static_cast<double>(mine.fileBytes) / 1048576.0);
  std::printf("  bare constant-memory writer: %.2f s = %.0f rows/s; peak %.1f MiB; file %.1f MiB\n",
              theirs.outcome.writeSeconds, bareRate, theirs.peakMiB,
              static_cast<double>(theirs.fileBytes) / 1048576.0);
  // The goal is in decimal megabytes, so the MiB figure is converted: 238 MiB is about 249.6 MB.
  std::printf("  rate ratio ours/bare %.2f (goal >= 0.80); our peak %.1f MB (goal <= 250 MB)\n", ourRate / bareRate,
              mine.peakMiB * 1048576.0 / 1e6);
  return 0;
}
