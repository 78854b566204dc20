// The Qt tests run in one QApplication on the main thread, through the
// offscreen platform unless the environment chose another, in the look of
// the pictures (Fusion, DejaVu Sans).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <QApplication>

#include "screenshots.h"

int main(int argc, char** argv) {
  std::string screen = (std::filesystem::temp_directory_path() / "velt1-qt-tests-XXXXXX").string();
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool offscreen = platform == nullptr || std::string_view(platform) == "offscreen";
  const bool own = offscreen && mkdtemp(screen.data()) != nullptr;
  if (own) velt1::qt::useOffscreenScreen(screen);
  int result = 0;
  {
    QApplication app(argc, argv);
    velt1::qt::usePictureLook();
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (own) std::filesystem::remove_all(screen);
  return result;
}
