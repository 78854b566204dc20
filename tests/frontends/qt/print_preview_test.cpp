// The print preview on the desktop: it opens maximised with the page image,
// its buttons move through the pages, the zoom list renders the page again,
// a command the report added runs, and "Imprimir" answers print.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <atomic>
#include <string>
#include <vector>

#include "platform/report/page.h"
#include "platform/report/print_preview.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

// Each page carries its own number as text, so that two pages never give the same picture.
std::vector<report::Page> letterPages(int count) {
  std::vector<report::Page> pages;
  for (int n = 1; n <= count; ++n) {
    report::Page page{n, 8500, 11000, {}};
    page.items.push_back(report::PageText{{500, 500, 3000, 200}, "Hoja " + std::to_string(n), report::Font{},
                                          report::Align::Left});
    pages.push_back(std::move(page));
  }
  return pages;
}

TEST(PrintPreviewOnTheDesktop, ShowsPagesZoomsRunsCommandsAndPrints) {
  // Both flags are written by the procedure's thread and read here. They are declared before
  // screens because its destructor joins that thread, which must not outlive what it refers to.
  std::atomic<int> exported{0};
  std::atomic<bool> print{false};
  QtScreens screens;
  screens.start([&] {
    report::PrintPreviewClass preview(letterPages(2));
    preview.AddCommand("?Exportacion", "Exportacion", [&] { ++exported; });
    // Display holds the procedure's thread until the preview ends, so its answer is stored only
    // then.
    print = preview.Display();
  });
  qt::FormWindow* window = screens.window(QStringLiteral("Vista Previa"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isMaximized());

  auto* area = child<QScrollArea>(window, "?Imagen");
  ASSERT_NE(area, nullptr);
  auto* image = static_cast<QLabel*>(area->widget());
  auto* pageText = child<QLabel>(window, "?Pagina");
  // The window can show before its page is drawn; the first image is waited for before its key is
  // taken.
  ASSERT_TRUE(waitFor([&] { return !image->pixmap().isNull(); }));
  EXPECT_EQ(pageText->text(), QStringLiteral("Pagina 1 de 2"));
  // A pixmap's cache key changes with its contents, so a different key means a new image without
  // comparing pixels.
  const qint64 first = image->pixmap().cacheKey();

  QTest::mouseClick(child<QPushButton>(window, "?Siguiente"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return pageText->text() == QStringLiteral("Pagina 2 de 2"); }));
  EXPECT_TRUE(waitFor([&] { return image->pixmap().cacheKey() != first; }));

  auto* zoom = child<QComboBox>(window, "?Zoom");
  ASSERT_NE(zoom, nullptr);
  const int wholeWidth = image->pixmap().width();
  const int twice = zoom->findText(QStringLiteral("200%"));
  ASSERT_GE(twice, 0);
  zoom->setCurrentIndex(twice);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // emits it itself.
  emit zoom->activated(twice);
  EXPECT_TRUE(waitFor([&] { return image->pixmap().width() > wholeWidth; }));

  QTest::mouseClick(child<QPushButton>(window, "?Exportacion"), Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] { return exported == 1; }));
  QTest::mouseClick(child<QPushButton>(window, "?Imprimir"), Qt::LeftButton);
  // ended() rises only after the procedure's body has returned, so by then print holds the answer
  // of Display.
  ASSERT_TRUE(waitFor([&] { return screens.ended() == 1; }));
  EXPECT_TRUE(print);
}

}  // namespace
}  // namespace velt1::test
