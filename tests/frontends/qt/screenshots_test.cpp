// Pictures of screens without a display: a window under its title bar with
// its controls and list page, and a message box.
#include <QImage>

#include <filesystem>
#include <string>

#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "qt_support.h"
#include "screenshots.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder of its own, named after the process so that test programs running
// at once do not share it, and removed with its pictures afterwards.
class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("velt1-pictures-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(Screenshots, AWindowIsPicturedUnderItsTitleWithItsRows) {
  ui::ControlView entry;
  entry.number = 1;
  entry.name = "?MVI:DOCTO";
  entry.kind = ui::ControlKind::Entry;
  entry.picture = "@s16";
  entry.state.contents = "Remisión 17";
  ui::ControlView list;
  list.number = 2;
  list.name = "?Browse:1";
  list.kind = ui::ControlKind::List;
  list.rows = 4;
  list.columns = {{"Docto", "", "@s16", 0}};
  // The view is built by hand, with no window open and no procedure running: saveWindowImage needs
  // only these values.
  const ui::WindowView view{"Lista de Prueba", "", 1, {entry, list}};
  ui::ListPage page;
  page.rows = {{{"FAC-1", {}}}, {{"FAC-2", {}}}};
  page.selected = 1;

  const std::string file = (folder_ / "ventana.png").string();
  // The page is keyed by control number, so the 2 must be the number given to the list above. The
  // list has room for four rows and gets two.
  ASSERT_TRUE(qt::saveWindowImage(view, {{2, page}}, file));
  const QImage image(QString::fromStdString(file));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 150);
  EXPECT_GT(image.height(), 100);
  // The title bar runs across the top of the picture.
  EXPECT_EQ(image.pixelColor(image.width() / 2, 3), QColor(0x2f, 0x5f, 0x8f));
  // A second point near the right edge, on the same line as the centre one, shows that the bar
  // reaches across the full width and does not end with the title.
  EXPECT_EQ(image.pixelColor(image.width() - 4, 3), QColor(0x2f, 0x5f, 0x8f));
}

TEST_F(Screenshots, AMessageBoxIsPictured) {
  const std::string file = (folder_ / "mensaje.png").string();
  ASSERT_TRUE(qt::saveMessageImage({"¿Grabar el movimiento?", "Confirmación", ui::Icon::Question,
                                    ui::kButtonYes | ui::kButtonNo, ui::kButtonYes},
                                   file));
  const QImage image(QString::fromStdString(file));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 100);
  // The folder "no-existe" is never created, so the picture cannot be written and the call must
  // return false instead of reporting success.
  EXPECT_FALSE(qt::saveMessageImage({"x", "", ui::Icon::None, ui::kButtonOk, ui::kButtonOk},
                                    (folder_ / "no-existe" / "mensaje.png").string()));
}

}  // namespace
}  // namespace velt1::test
