// Procedures opened from the desktop's menu run on threads of their own:
// two forms are open at once over the main window, each saves by itself.
#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "desktop_dialogs.h"
#include "frame/exports.h"
#include "procedure_launcher.h"
#include "qt_support.h"
#include "small_screens.h"

namespace velt1::test {
namespace {

// Opens the same form twice from the main window and saves the two copies one after the other.
// Visible form windows are counted to follow the procedures as they open and end, and rows in MVI
// are counted to confirm each save. Since the procedures run on other threads, the test waits for
// each change in the number of forms before it reads the database or touches the next form.
class DesktopLaunch : public SmallScreensTest {
 protected:
  std::vector<qt::FormWindow*> forms() const {
    std::vector<qt::FormWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = dynamic_cast<qt::FormWindow*>(w);
      if (form != nullptr && form->isVisible() && form->windowTitle() == kSmallForm) out.push_back(form);
    }
    return out;
  }

  // Returns a question mark when the query gives no row, which cannot be mistaken for an expected
  // count.
  std::string count() {
    auto rows = conn_->query("SELECT COUNT(*) FROM MVI WHERE MVI.COMPANIA = 'EMP01'");
    return rows->next() ? rows->text(0) : "?";
  }
};

TEST_P(DesktopLaunch, TwoProceduresFromTheMenuAreOpenAtOnce) {
  qt::QtDisplay display;
  {
    // The inner scope destroys the main window and then the launcher before the display they refer
    // to.
    host::ProcedureLauncher launcher(display);
    std::vector<qt::MenuEntry> entries;
    for (const frame::ExportInfo& e : frame::exportedProcedures()) entries.push_back({e.name, e.title, e.subsystem});
    qt::MainWindow main(entries, "Usuario: ana", [&](const std::string& name) { launcher.open(name); });
    display.setMainWindow(&main);
    main.show();

    QAction* form = main.findChild<QAction*>(QStringLiteral("PRUEBA:REGISTRO"));
    ASSERT_NE(form, nullptr);
    form->trigger();
    form->trigger();
    ASSERT_TRUE(waitFor([&] { return forms().size() == 2; }));
    // The pointers are kept so that, once one form has closed, the test can tell which of the two
    // remains.
    const std::vector<qt::FormWindow*> both = forms();
    for (qt::FormWindow* f : both) {
      EXPECT_EQ(f->parentWidget(), &main);
      EXPECT_EQ(f->windowModality(), Qt::NonModal);
    }

    // The second form saves while the first stays open and usable.
    QTest::keyClicks(child<QLineEdit>(both[1], "?MVI:TRANS"), QStringLiteral("07"));
    QTest::mouseClick(child<QPushButton>(both[1], "?OK"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return forms().size() == 1; }));
    EXPECT_EQ(forms().front(), both[0]);
    EXPECT_EQ(count(), "1");
    QTest::keyClicks(child<QLineEdit>(both[0], "?MVI:TRANS"), QStringLiteral("08"));
    QTest::mouseClick(child<QPushButton>(both[0], "?OK"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return forms().empty(); }));
    EXPECT_EQ(count(), "2");
    display.abandon();
  }
}

VELT1_ON_BOTH_ENGINES(DesktopLaunch);

}  // namespace
}  // namespace velt1::test
