// The run-time printer: one setting for the whole process (device, print to
// a file, the file's name, copies). Printing renders the pages to PDF and
// either writes them to the file or sends them to the device with
// `lp -d DEVICE -n COPIES FILE`.
#pragma once

#include <string>
#include <vector>

#include "platform/report/page.h"

namespace velt1::report {

struct PrinterSetting {
  std::string device;  // empty: the system's default destination
  bool printToFile = false;
  std::string fileName;
  int copies = 1;
  friend bool operator==(const PrinterSetting&, const PrinterSetting&) = default;
};

PrinterSetting printerSetting();
void setPrinterSetting(PrinterSetting setting);
// The previous setting; the change is one step under the lock.
PrinterSetting exchangePrinterSetting(PrinterSetting setting);

// The devices the user may choose: those of the settings file, then those
// that `lpstat -e` lists where the print client is installed; each once.
std::vector<std::string> printerDevices(const std::vector<std::string>& fromSettings);

struct PrintResult {
  bool ok = false;
  std::string message;  // why it failed
};

// Prints through the process's setting (or the given one). To a file, the
// file holds every copy, one after the other.
PrintResult printPages(const std::vector<Page>& pages);
PrintResult printPages(const std::vector<Page>& pages, const PrinterSetting& setting);
// Sends a PDF file to a device.
PrintResult sendToDevice(const std::string& pdfFile, const std::string& device, int copies);

// A report's "Disco" destination: while it lives, printing goes to the file
// on the given device; at its end the device, the print-to-file switch and
// the file name in force before are restored (the copies stay as set).
class DiskPrinting {
 public:
  DiskPrinting(std::string device, std::string fileName);
  ~DiskPrinting();
  DiskPrinting(const DiskPrinting&) = delete;
  DiskPrinting& operator=(const DiskPrinting&) = delete;

  // The setting in force before: its device goes to NUV:SAVPRINTER.
  const PrinterSetting& previous() const { return previous_; }

 private:
  PrinterSetting previous_;
};

}  // namespace velt1::report
