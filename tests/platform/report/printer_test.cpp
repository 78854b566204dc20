/*
 * Prints a two-page report to a file and to a device, using small shell scripts in place of the
 * print client's programs. A guard object puts the folder of those scripts first on PATH and
 * restores both PATH and the process-wide printer setting when a test ends. The scripts record
 * what they are given, so the tests can check the exact arguments, the file handed over and how
 * errors are reported.
 */
#include "platform/report/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/report_engine.h"
#include "platform/report/run_command.h"
#include "report_fixture.h"
#include "temp_dir.h"

namespace velt1::report {
namespace {

using testing::SampleReport;
using testing::TempDir;

std::vector<Page> twoPages() {
  SampleReport report;
  PageList pages;
  ReportEngine engine(report.definition(), pages);
  // Page 1 takes 39 lines under the group header and the other 11 go to page 2.
  report.printLines(engine, "A", 50);
  engine.finish();
  EXPECT_EQ(pages.pages().size(), 2u);
  // The page list is local, so its pages are handed over to the caller.
  return pages.release();
}

int pdfPages(const std::string& path) {
  const auto info = runCommand({"pdfinfo", path}, std::chrono::seconds(20));
  std::smatch m;
  return std::regex_search(info.output, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

bool havePoppler() { return runCommand({"pdfinfo", "-v"}, std::chrono::seconds(5)).started; }

// Puts stand-ins for the print client's programs first on PATH while alive,
// and the process's printer setting back as it was.
class PrintClientStandIn {
 public:
  // Both values are saved before PATH is changed. The folder is the first member, so it exists by
  // the time the body puts it on PATH.
  PrintClientStandIn() : saved_(printerSetting()), path_(getenv("PATH") ? getenv("PATH") : "") {
    ::setenv("PATH", (dir_.path() + ":" + path_).c_str(), 1);
  }
  // Runs before the members are destroyed, so PATH no longer names the temporary folder when that
  // folder goes.
  ~PrintClientStandIn() {
    ::setenv("PATH", path_.c_str(), 1);
    setPrinterSetting(saved_);
  }
  // Writes an executable shell script under the given name. Calling it again with the same name
  // replaces the script, which lets one test change how a program behaves midway.
  void program(const std::string& name, const std::string& script) {
    const std::string file = dir_.file(name);
    testing::writeAll(file, "#!/bin/sh\n" + script);
    ::chmod(file.c_str(), 0755);
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  PrinterSetting saved_;
  std::string path_;
};

TEST(Printer, PrintToFileWritesThePdfWithEveryCopy) {
  TempDir dir;
  PrintClientStandIn standIn;  // keeps and restores the setting
  const std::string out = dir.file("Disco.pdf");
  // The fields are device, print to file, file name and copies. With the switch on, the pages go
  // to the file and not to the named device.
  setPrinterSetting({"Oficina", true, out, 2});
  // No setting is passed, so the process-wide one set above applies.
  const PrintResult printed = printPages(twoPages());
  ASSERT_TRUE(printed.ok) << printed.message;
  if (havePoppler()) {
    // Two pages in two copies: a file has to contain every copy itself.
    EXPECT_EQ(pdfPages(out), 4);
  }
  // Printing to a file without a file name fails, as does a folder that does not exist.
  EXPECT_FALSE(printPages(twoPages(), {"Oficina", true, "", 1}).ok);
  EXPECT_FALSE(printPages(twoPages(), {"Oficina", true, dir.file("no-folder/x.pdf"), 1}).ok);
}

TEST(Printer, DiskDestinationRestoresDeviceFileAndSwitchAtItsEnd) {
  PrintClientStandIn standIn;
  setPrinterSetting({"HP LaserJet", false, "/tmp/earlier.pdf", 1});
  {
    // The inner block marks the life of this object: building it changes the setting, and leaving
    // the block puts it back.
    DiskPrinting disk("PDF Writer", "/tmp/RptMVI");
    EXPECT_EQ(disk.previous().device, "HP LaserJet");  // for NUV:SAVPRINTER
    EXPECT_EQ(printerSetting(), (PrinterSetting{"PDF Writer", true, "/tmp/RptMVI", 1}));
    PrinterSetting copies = printerSetting();
    copies.copies = 3;  // every destination sets the copies; they stay
    setPrinterSetting(copies);
  }
  // Device, switch and file return to their earlier values, while the copies changed inside the
  // block stay at 3.
  EXPECT_EQ(printerSetting(), (PrinterSetting{"HP LaserJet", false, "/tmp/earlier.pdf", 3}));
}

TEST(Printer, DevicesComeFromTheSettingsAndThePrintClient) {
  PrintClientStandIn standIn;
  // The script accepts the -e option alone and exits with 2 for anything else, so the test also
  // pins how lpstat is called.
  standIn.program("lpstat", "[ \"$1\" = -e ] || exit 2\nprintf 'Oficina\\nHP_LaserJet\\n'\n");
  // Names from the settings come first in their own order, trimmed and without the empty one. The
  // client's names follow, less those already listed: HP_LaserJet appears once and Oficina is
  // added last.
  EXPECT_EQ(printerDevices({"HP_LaserJet", " Bodega ", ""}),
            (std::vector<std::string>{"HP_LaserJet", "Bodega", "Oficina"}));
  standIn.program("lpstat", "exit 1\n");  // no scheduler: the settings alone
  EXPECT_EQ(printerDevices({"Bodega"}), std::vector<std::string>{"Bodega"});
}

TEST(Printer, ADeviceGetsThePdfThroughLpWithItsCopies) {
  PrintClientStandIn standIn;
  // The stand-in records its arguments and keeps the file it was given.
  standIn.program("lp", "printf '%s\\n' \"$@\" > \"" + standIn.file("args") +
                            "\"\nfor a; do last=$a; done\ncp \"$last\" \"" +
                            standIn.file("got.pdf") + "\"\necho 'request id is Oficina-1'\n");
  // The name holds spaces and a semicolon, so passing it through a shell would split it and change
  // the arguments recorded.
  const PrinterSetting device{"Oficina; rm -rf /", false, "", 3};
  const PrintResult printed = printPages(twoPages(), device);
  ASSERT_TRUE(printed.ok) << printed.message;
  std::vector<std::string> args;
  std::istringstream lines(testing::readAll(standIn.file("args")));
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  // Five arguments: -d, the device, -n, the copies and the file. A device name split at its spaces
  // would raise the count.
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "-d");
  EXPECT_EQ(args[1], "Oficina; rm -rf /");  // one argument, never a command
  EXPECT_EQ(args[2], "-n");
  EXPECT_EQ(args[3], "3");
  EXPECT_EQ(args[4].front(), '/');
  EXPECT_EQ(std::filesystem::path(args[4]).extension(), ".pdf");
  EXPECT_FALSE(std::filesystem::exists(args[4]));  // the spool file is gone
  if (havePoppler()) {
    EXPECT_EQ(pdfPages(standIn.file("got.pdf")), 2);  // one copy: lp makes the others
  }
}

TEST(Printer, AFailingOrMissingLpIsReported) {
  PrintClientStandIn standIn;
  standIn.program("lp", "echo 'lp: The printer or class does not exist.' >&2\nexit 1\n");
  const PrintResult refused = printPages(twoPages(), {"Nowhere", false, "", 1});
  EXPECT_FALSE(refused.ok);
  // The client's own error text becomes the message, without its final newline.
  EXPECT_EQ(refused.message, "lp: The printer or class does not exist.");

  ::setenv("PATH", standIn.file("empty-folder").c_str(), 1);
  // PATH now names just a folder that does not exist, so lp cannot be found even where it is
  // installed. The guard restores PATH afterwards.
  const PrintResult missing = sendToDevice("/tmp/x.pdf", "Oficina", 1);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("could not be started"), std::string::npos);
}

}  // namespace
}  // namespace velt1::report
