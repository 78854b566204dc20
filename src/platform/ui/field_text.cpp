/*
 * Converts between a variable's value and the text of its control, with the optional picture
 * choosing the route. For display, the value is formatted as text or as a number and loses its
 * padding. For input, a number, date, time or pattern entry is first read as a number, then
 * returned as a number or as its plain text, depending on what the variable holds.
 */
#include "platform/ui/field_text.h"

#include "platform/core/text.h"
#include "platform/ui/binding.h"

namespace velt1::ui {
namespace {

std::optional<double> typedNumber(std::string_view typed, const Picture& picture) {
  switch (picture.kind) {
    case PictureKind::Number: return readNumber(typed, picture);
    case PictureKind::DateForm: {
      const auto date = readDate(typed, picture);
      return date ? std::optional<double>(*date) : std::nullopt;
    }
    case PictureKind::TimeForm: {
      const auto clock = readTime(typed, picture);
      return clock ? std::optional<double>(*clock) : std::nullopt;
    }
    case PictureKind::Pattern: {
      // The digits typed, whatever literals of the pattern came with them.
      std::string digits;
      for (char c : typed) {
        if (c >= '0' && c <= '9') digits += c;
      }
      // No digits counts as 0, not as invalid text; with digits, 12-34 is read as the one number
      // 1234.
      if (digits.empty()) return 0.0;
      return numberOf(db::Value{digits});
    }
    case PictureKind::Text: break;
  }
  return std::nullopt;
}

}  // namespace

std::string shownText(const db::Value& value, const std::optional<Picture>& picture) {
  if (!picture) return plainText(value);
  if (picture->kind == PictureKind::Text) return clip(format(plainText(value), *picture));
  return trim(format(numberOf(value), *picture));
}

std::optional<db::Value> typedValue(std::string_view typed, const std::optional<Picture>& picture,
                                    bool textTarget) {
  if (!picture || picture->kind == PictureKind::Text) {
    // The cut counts code points, not bytes, so a multi-byte character is not split at the
    // picture's width.
    std::string text = picture ? cutCodePoints(typed, static_cast<std::size_t>(picture->width))
                               : std::string(typed);
    if (textTarget) return db::Value{std::move(text)};
    // Reads text meant for a numeric variable when no numeric picture applies; parsed once and
    // kept for later calls.
    static const Picture plain = *parsePicture("@n-30.10");
    const auto n = readNumber(text, plain);
    if (!n) return std::nullopt;
    return db::Value{*n};
  }
  const auto n = typedNumber(typed, *picture);
  if (!n) return std::nullopt;
  if (textTarget) return db::Value{numberText(*n)};
  return db::Value{*n};
}

bool isBlank(const db::Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return clip(*s).empty();
  if (std::holds_alternative<db::Null>(value)) return true;
  return numberOf(value) == 0;
}

}  // namespace velt1::ui
