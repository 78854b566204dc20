/*
 * Builds a Qt message box from a model request and maps the pressed button back to the model's
 * bit. Both directions walk the same table, so a button missing there could be neither shown nor
 * answered. The caller opens the box itself and asks for the answer once the box has finished.
 */
#include "message_box.h"

#include <utility>

#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "platform/ui/scripted_display.h"

namespace velt1::qt {
namespace {

constexpr std::pair<unsigned, QMessageBox::StandardButton> kButtons[] = {
    {ui::kButtonOk, QMessageBox::Ok},         {ui::kButtonYes, QMessageBox::Yes},
    {ui::kButtonNo, QMessageBox::No},         {ui::kButtonAbort, QMessageBox::Abort},
    {ui::kButtonRetry, QMessageBox::Retry},   {ui::kButtonIgnore, QMessageBox::Ignore},
    {ui::kButtonCancel, QMessageBox::Cancel},
};

// Spanish captions: the boxes are part of Spanish screens.
QString captionOf(unsigned button) {
  switch (button) {
    case ui::kButtonOk: return QStringLiteral("Aceptar");
    case ui::kButtonYes: return QStringLiteral("&Si");
    case ui::kButtonNo: return QStringLiteral("&No");
    case ui::kButtonAbort: return QStringLiteral("&Abortar");
    case ui::kButtonRetry: return QStringLiteral("&Reintentar");
    case ui::kButtonIgnore: return QStringLiteral("&Ignorar");
    default: return QStringLiteral("Cancelar");
  }
}

QMessageBox::Icon iconOf(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Stop: return QMessageBox::Critical;
    case ui::Icon::Question: return QMessageBox::Question;
    case ui::Icon::Exclamation: return QMessageBox::Warning;
    case ui::Icon::Information: return QMessageBox::Information;
    case ui::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QMessageBox* makeMessageBox(const ui::MessageRequest& request, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(QString::fromStdString(request.caption));
  box->setText(QString::fromStdString(request.text));
  box->setIcon(iconOf(request.icon));
  box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  // A request naming no buttons still gets OK, so that the person can answer it.
  const unsigned buttons = request.buttons != 0 ? request.buttons : ui::kButtonOk;
  for (const auto& [model, standard] : kButtons) {
    if ((buttons & model) == 0) continue;
    QPushButton* button = box->addButton(standard);
    // Replaces the caption Qt gives the standard button, which follows Qt's own translation.
    button->setText(captionOf(model));
    if (model == request.defaultButton) box->setDefaultButton(button);
    // Esc means Cancel where there is one, else OK. With OK and Cancel both present, only Cancel
    // is set; with neither, the choice is left to Qt.
    if (model == ui::kButtonCancel || (model == ui::kButtonOk && (buttons & ui::kButtonCancel) == 0)) {
      box->setEscapeButton(button);
    }
  }
  return box;
}

// A box closed without a button yields NoButton, which matches no row, so the answer falls through
// to the safest button. The mask test keeps the loop from returning a button that the request did
// not name.
unsigned answerOf(const QMessageBox& box, const ui::MessageRequest& request) {
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const auto& [model, standard] : kButtons) {
    if (standard == pressed && (request.buttons & model) != 0) return model;
  }
  return ui::safestButton(request.buttons, request.defaultButton);
}

}  // namespace velt1::qt
