/*
 * Turns a Qt key press into the model's key code in two steps: the bare key is looked up first,
 * then the bits of Shift, Ctrl and Alt are or-ed onto it. A key with no entry gives nullopt, which
 * callers take as a key to leave to Qt.
 */
#include "key_codes.h"

#include <QKeyEvent>

namespace velt1::qt {
namespace {

std::optional<ui::KeyCode> baseCode(int key) {
  // Both ranges have to run in step: F3 is two past Qt's F1, so it becomes kF1Key + 2.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return ui::kF1Key + static_cast<ui::KeyCode>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::kEnterKey;
    case Qt::Key_Escape: return ui::kEscKey;
    case Qt::Key_Insert: return ui::kInsertKey;
    case Qt::Key_Delete: return ui::kDeleteKey;
    case Qt::Key_PageUp: return ui::kPgUpKey;
    case Qt::Key_PageDown: return ui::kPgDnKey;
    case Qt::Key_Home: return ui::kHomeKey;
    case Qt::Key_End: return ui::kEndKey;
    case Qt::Key_Up: return ui::kUpKey;
    case Qt::Key_Down: return ui::kDownKey;
    case Qt::Key_Apostrophe: return ui::kApostropheKey;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<ui::KeyCode> keyCodeOf(const QKeyEvent& event) {
  const std::optional<ui::KeyCode> base = baseCode(event.key());
  if (!base) return std::nullopt;
  const Qt::KeyboardModifiers mods = event.modifiers();
  // The apostrophe is a typed character unless Ctrl comes with it.
  if (*base == ui::kApostropheKey && !(mods & Qt::ControlModifier)) return std::nullopt;
  // Other modifiers, such as the keypad flag, leave the code unchanged.
  ui::KeyCode code = *base;
  if (mods & Qt::ShiftModifier) code |= ui::kShift;
  if (mods & Qt::ControlModifier) code |= ui::kCtrl;
  if (mods & Qt::AltModifier) code |= ui::kAlt;
  return code;
}

}  // namespace velt1::qt
