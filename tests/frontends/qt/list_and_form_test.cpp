// A list and its form driven through the Qt display on both engines: the
// list opens its form over itself, the typed header is saved, and the list
// shows it.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "page_list.h"
#include "qt_support.h"
#include "small_screens.h"

namespace velt1::test {
namespace {

class ListAndForm : public SmallScreensTest {
 protected:
  std::string count(const std::string& where) {
    auto rows = conn_->query("SELECT COUNT(*) FROM MVI WHERE " + where);
    return rows->next() ? rows->text(0) : "?";
  }
};

TEST_P(ListAndForm, TheListOpensItsFormOnTopAndShowsTheSavedHeader) {
  QtScreens screens;
  screens.start([] { smallList(); });
  qt::FormWindow* list = screens.window(kSmallList);
  ASSERT_NE(list, nullptr);
  QTableWidget* table = list->list(3)->table();
  EXPECT_EQ(table->objectName(), QStringLiteral("?Browse:1"));
  EXPECT_EQ(table->rowCount(), 12);
  EXPECT_TRUE(table->item(0, 0)->text().isEmpty());

  QTest::mouseClick(child<QPushButton>(list, "?Insert:2"), Qt::LeftButton);
  const QPointer<qt::FormWindow> form = screens.window(kSmallForm);
  ASSERT_FALSE(form.isNull());
  EXPECT_EQ(form->parentWidget(), list);
  EXPECT_EQ(form->windowModality(), Qt::WindowModal);
  EXPECT_TRUE(child<QWidget>(form, "?MVI:TRANS:required")->isVisible());
  // The date entry shows today through its picture before anything is typed.
  EXPECT_FALSE(child<QLineEdit>(form, "?MVI:F_TRANS")->text().trimmed().isEmpty());

  QTest::keyClicks(child<QLineEdit>(form, "?MVI:TRANS"), QStringLiteral("02"));
  typeText(child<QLineEdit>(form, "?MVI:DOCTO"), QStringLiteral("Año-77"));
  QTest::mouseClick(child<QPushButton>(form, "?OK"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return form.isNull() || !form->isVisible(); }));
  ASSERT_TRUE(waitFor([&] { return table->item(0, 1)->text() == QStringLiteral("Año-77"); }))
      << table->item(0, 0)->text().toStdString();
  EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("02"));
  EXPECT_EQ(count("MVI.DOCTO = 'Año-77' AND MVI.COMPANIA = 'EMP01' AND MVI.MES = '03'"), "1");

  QTest::mouseClick(child<QPushButton>(list, "?Close"), Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] { return screens.ended() == 1; }));
}

VELT1_ON_BOTH_ENGINES(ListAndForm);

}  // namespace
}  // namespace velt1::test
