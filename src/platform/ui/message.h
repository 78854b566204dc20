// Message boxes: the modal question or notice a procedure shows its user.
// The text uses "|" as a line break; the caption may be empty. The call
// blocks the procedure's thread until the user answers, and returns the
// button pressed.
#pragma once

#include <string>
#include <string_view>

namespace velt1::ui {

enum class Icon { None, Stop, Question, Exclamation, Information };

// Buttons, combinable as a set.
enum Button : unsigned {
  kButtonOk = 1,
  kButtonYes = 2,
  kButtonNo = 4,
  kButtonAbort = 8,
  kButtonRetry = 16,
  kButtonIgnore = 32,
  kButtonCancel = 64,
};

struct MessageRequest {
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  unsigned buttons = kButtonOk;
  unsigned defaultButton = kButtonOk;
};

// Shows the message through the calling thread's display; returns the
// button pressed (the default when no display is attached to the thread).
unsigned message(const MessageRequest& request);

inline unsigned message(std::string_view text, std::string_view caption = {}, Icon icon = Icon::None,
                        unsigned buttons = kButtonOk, unsigned defaultButton = 0) {
  return message(MessageRequest{std::string(text), std::string(caption), icon, buttons,
                                defaultButton != 0 ? defaultButton : (buttons & -buttons)});
}

}  // namespace velt1::ui
