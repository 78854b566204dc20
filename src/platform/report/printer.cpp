/*
 * Keeps one printer setting for the whole process and turns report pages into either a PDF at a
 * chosen path or a job handed to the lp command. printPages takes the setting, writes the pages
 * through writePdf and, for a device, passes a temporary PDF on to sendToDevice. The external
 * programs run through runCommand with a time limit. DiskPrinting changes the shared setting while
 * it lives, so it also redirects other prints in the process that use that setting meanwhile.
 */
#include "platform/report/printer.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <utility>

#include "platform/core/shared_value.h"
#include "platform/core/text.h"
#include "platform/report/pdf_document.h"
#include "platform/report/run_command.h"

namespace velt1::report {
namespace {

constexpr auto kListTimeout = std::chrono::seconds(10);
constexpr auto kPrintTimeout = std::chrono::seconds(60);

// A local static is built once, on first use, even when several threads arrive together.
Shared<PrinterSetting>& setting() {
  static Shared<PrinterSetting> instance{PrinterSetting{}};
  return instance;
}

void addOnce(std::vector<std::string>& list, std::string name) {
  name = trim(name);
  if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end())
    list.push_back(std::move(name));
}

// The program's message without the line ends around it.
std::string messageOf(const CommandResult& r) {
  // Error text wins over normal output when there is some. The cut removes trailing whitespace: in
  // "lp: error\n" the last character kept is at 8, so erasing starts at 9; text that is only
  // whitespace gives npos and is erased from 0.
  std::string text = r.errors.empty() ? r.output : r.errors;
  const auto end = text.find_last_not_of(" \t\r\n");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return trim(text);
}

// A temporary PDF for the print spooler, removed once lp has taken it.
class SpoolFile {
 public:
  SpoolFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velt1-print-XXXXXX.pdf").string();
    // mkstemps fills in the X's inside the string itself and needs the length of the suffix, 4 for
    // ".pdf". On failure path_ stays empty, which printPages checks for and the destructor skips.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd >= 0) {
      ::close(fd);
      path_ = std::move(pattern);
    }
  }
  ~SpoolFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  // A copy would unlink the same file a second time, or while the other still needs it.
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

PrinterSetting printerSetting() { return setting().get(); }

void setPrinterSetting(PrinterSetting s) { setting().set(std::move(s)); }

PrinterSetting exchangePrinterSetting(PrinterSetting s) {
  PrinterSetting previous;
  setting().update([&](PrinterSetting& current) {
    previous = std::move(current);
    current = std::move(s);
  });
  return previous;
}

std::vector<std::string> printerDevices(const std::vector<std::string>& fromSettings) {
  std::vector<std::string> devices;
  for (const std::string& d : fromSettings) addOnce(devices, d);
  // When the listing does not succeed, the devices from the settings stand alone. Settings "A",
  // "B" and listed lines "B", "C" give A, B, C.
  const CommandResult listed = runCommand({"lpstat", "-e"}, kListTimeout);
  if (listed.succeeded()) {
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);) addOnce(devices, line);
  }
  return devices;
}

PrintResult sendToDevice(const std::string& pdfFile, const std::string& device, int copies) {
  // The file is always an absolute path, so it is never taken for an option.
  const std::string file = std::filesystem::absolute(pdfFile).string();
  std::vector<std::string> argv{"lp"};
  if (!trim(device).empty()) {
    argv.push_back("-d");
    argv.push_back(trim(device));
  }
  argv.push_back("-n");
  argv.push_back(std::to_string(std::max(copies, 1)));
  argv.push_back(file);
  const CommandResult sent = runCommand(argv, kPrintTimeout);
  // The exit code is looked at only after a failed start and a timeout are ruled out.
  if (!sent.started) return {false, "lp could not be started (is the print client installed?)"};
  if (sent.timedOut) return {false, "lp did not answer in time"};
  if (sent.exitCode != 0) return {false, messageOf(sent)};
  return {true, {}};
}

PrintResult printPages(const std::vector<Page>& pages) {
  return printPages(pages, printerSetting());
}

PrintResult printPages(const std::vector<Page>& pages, const PrinterSetting& s) {
  if (s.printToFile) {
    const std::string file = clip(s.fileName);
    if (file.empty()) return {false, "no file name to print to"};
    if (!writePdf(pages, file, std::max(s.copies, 1))) return {false, "could not write " + file};
    return {true, {}};
  }
  // The spool file must outlive the lp call: the result is computed before the destructor unlinks
  // the file. The copies are left to lp here, while the branch above puts them into the PDF.
  SpoolFile spool;
  if (spool.path().empty()) return {false, "no temporary file for printing"};
  if (!writePdf(pages, spool.path())) return {false, "could not write " + spool.path()};
  return sendToDevice(spool.path(), s.device, s.copies);
}

DiskPrinting::DiskPrinting(std::string device, std::string fileName) {
  setting().update([&](PrinterSetting& current) {
    // Saved in the same update that changes the setting, so no other change can fall between the
    // two.
    previous_ = current;
    current.device = std::move(device);
    current.printToFile = true;
    current.fileName = std::move(fileName);
  });
}

DiskPrinting::~DiskPrinting() {
  // Nested objects must end in reverse order, or an inner one's saved disk values come back last.
  setting().update([&](PrinterSetting& current) {
    current.device = previous_.device;
    current.printToFile = previous_.printToFile;
    current.fileName = previous_.fileName;
  });
}

}  // namespace velt1::report
