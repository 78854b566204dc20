// The message box of a MessageRequest: its icon (or none), its buttons, the
// default one, and the answer as the model's button.
#pragma once

#include "platform/ui/message.h"

class QMessageBox;
class QWidget;

namespace velt1::qt {

// A box not yet shown, deleted when closed.
QMessageBox* makeMessageBox(const ui::MessageRequest& request, QWidget* parent);
// The model's button that `box` was answered with; the request's safest
// button when it was closed without one.
unsigned answerOf(const QMessageBox& box, const ui::MessageRequest& request);

}  // namespace velt1::qt
