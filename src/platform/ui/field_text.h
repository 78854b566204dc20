// How a control shows the value of its variable and reads back what the
// person typed, through the control's picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/picture.h"
#include "platform/db/value.h"

namespace velt1::ui {

// The text the control shows: the value through the picture, without the
// blanks that only pad it to the picture's width (alignment is the front
// end's). Without a picture: the value's plain text.
std::string shownText(const db::Value& value, const std::optional<Picture>& picture);

// The value of typed text for a variable that holds text (textTarget) or a
// number; nullopt when the text is not a value of the picture.
std::optional<db::Value> typedValue(std::string_view typed, const std::optional<Picture>& picture,
                                    bool textTarget);

// An empty text, a zero, no date: what a required entry may not hold.
bool isBlank(const db::Value& value);

}  // namespace velt1::ui
