// The report tests' own main. Run as "report_tests --open-probe PATH ACCESS
// SHARE", the program is a second process that opens a text file and exits
// with the driver's error code, so tests can see how an opening held here
// looks from another process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "platform/report/text_file.h"

namespace {

int openProbe(int argc, char** argv) {
  using velt1::report::FileAccess;
  using velt1::report::FileShare;
  if (argc != 5) return 100;
  velt1::report::TextFile file(5000);
  file.setName(argv[2]);
  file.open(static_cast<FileAccess>(std::atoi(argv[3])),
            static_cast<FileShare>(std::atoi(argv[4])));
  return static_cast<int>(file.error().code);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--open-probe") return openProbe(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
