// Message boxes from their requests: the icon (or none), the buttons with
// Spanish captions, the default one, and the answer of each button.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <map>
#include <memory>

#include "message_box.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

// The captions keep their ampersand, because text() of a Qt button returns the mnemonic marker
// too; a caption written without it here would match no button.
const std::map<unsigned, QString> kCaptions{
    {ui::kButtonOk, "Aceptar"},        {ui::kButtonYes, "&Si"},        {ui::kButtonNo, "&No"},
    {ui::kButtonAbort, "&Abortar"},    {ui::kButtonRetry, "&Reintentar"}, {ui::kButtonIgnore, "&Ignorar"},
    {ui::kButtonCancel, "Cancelar"},
};

// Takes ownership of the raw pointer that makeMessageBox returns. A click closes the box, so
// deletion on close has to be off: otherwise Qt would also delete what the unique_ptr deletes, and
// the box could not be clicked again.
std::unique_ptr<QMessageBox> boxOf(const ui::MessageRequest& request) {
  std::unique_ptr<QMessageBox> box(qt::makeMessageBox(request, nullptr));
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  return box;
}

TEST(MessageBox, IconsButtonsDefaultsAndAnswers) {
  struct Case {
    ui::Icon icon;
    unsigned buttons;
    unsigned defaultButton;
    QMessageBox::Icon shown;
  };
  const Case cases[] = {
      {ui::Icon::None, ui::kButtonOk, ui::kButtonOk, QMessageBox::NoIcon},
      {ui::Icon::Stop, ui::kButtonOk, ui::kButtonOk, QMessageBox::Critical},
      {ui::Icon::Exclamation, ui::kButtonOk | ui::kButtonCancel, ui::kButtonCancel, QMessageBox::Warning},
      {ui::Icon::Information, ui::kButtonAbort | ui::kButtonRetry | ui::kButtonIgnore, ui::kButtonRetry,
       QMessageBox::Information},
      {ui::Icon::Question, ui::kButtonYes | ui::kButtonNo | ui::kButtonCancel, ui::kButtonNo, QMessageBox::Question},
  };
  for (const Case& c : cases) {
    const ui::MessageRequest request{"Texto\nsegunda linea", "Titulo", c.icon, c.buttons, c.defaultButton};
    const auto box = boxOf(request);
    EXPECT_EQ(box->icon(), c.shown);
    EXPECT_EQ(box->text(), QStringLiteral("Texto\nsegunda linea"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Titulo"));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), kCaptions.at(c.defaultButton));
    // The captions this request must show, each with its flag: Abort, Retry and Ignore together
    // give three entries. The size check catches a button too many or too few, the lookup by
    // caption a wrong one.
    std::map<QString, unsigned> expected;
    for (const auto& [button, caption] : kCaptions) {
      if ((c.buttons & button) != 0) expected[caption] = button;
    }
    ASSERT_EQ(box->buttons().size(), static_cast<qsizetype>(expected.size()));
    for (QAbstractButton* button : box->buttons()) {
      ASSERT_EQ(expected.count(button->text()), 1u) << button->text().toStdString();
      // One box serves all its buttons in turn, so answerOf must follow the latest click and not
      // keep the first.
      button->click();
      EXPECT_EQ(qt::answerOf(*box, request), expected.at(button->text())) << button->text().toStdString();
    }
  }
}

// The box is neither shown nor clicked. The request's default is Yes and the expected answer No,
// so the default button cannot pass for the answer.
TEST(MessageBox, ClosedWithoutAButtonItAnswersTheSafestOne) {
  const ui::MessageRequest request{"¿Borrar?", "", ui::Icon::Question, ui::kButtonYes | ui::kButtonNo, ui::kButtonYes};
  EXPECT_EQ(qt::answerOf(*boxOf(request), request), unsigned{ui::kButtonNo});
}

}  // namespace
}  // namespace velt1::test
