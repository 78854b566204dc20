// Display pictures: how the run-time shows a value in a field, a report or a
// text line, and how it reads typed text back. A picture is written with or
// without its leading "@" and with its kind letter in either case:
//   sN                 text in exactly N code points
//   n[-][0]W[.D][b]    number in W positions with D decimals; "-" shows a
//                      leading minus for negatives, a 0 fills with zeros
//                      (and drops the grouping), "b" blanks a zero
//   dN[sep] / tN[sep]  date form 1..18 / time form 1..8; sep is one of
//                      "." "-" "_" (a blank) ","
//   p<pattern>p        "<" a digit blank while leading digits are zero,
//                      "#" a digit always shown, anything else literal
// Parse a picture once and keep the Picture: formatting then does no parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"

namespace velt1 {

enum class PictureKind : std::uint8_t { Text, Number, DateForm, TimeForm, Pattern };

struct Picture {
  PictureKind kind = PictureKind::Text;
  // Code points of the formatted value: N, W, the widest text of a date or
  // time form, or the pattern's length.
  int width = 0;
  // Number pictures.
  int decimals = 0;
  bool leadingMinus = false;
  bool zeroFill = false;
  bool blankWhenZero = false;
  // Date and time pictures: the form number and the separator in use.
  int form = 0;
  char separator = '/';
  // Pattern pictures: the text between the kind letter and the closing "p",
  // and how many of its positions are digits.
  std::string pattern;
  int digitPositions = 0;

  friend bool operator==(const Picture&, const Picture&) = default;
};

// The picture written in `text` (surrounding blanks ignored); nullopt when it
// is not a picture of one of the kinds above.
std::optional<Picture> parsePicture(std::string_view text);

// The value as the picture shows it. A number, date or time picture given a
// text takes the text as a number (0 when it is none); a text picture given a
// number shows the number's plain text. A date or clock of 0 shows blanks; a
// value that does not fit shows "#" in every position.
std::string format(double value, const Picture& picture);
std::string format(std::string_view text, const Picture& picture);
// The same with the picture parsed on each call; an invalid picture shows the
// value's plain text.
std::string format(double value, std::string_view picture);
std::string format(std::string_view text, std::string_view picture);

// Typed or formatted text read back through a picture; nullopt when the text
// is not a value of that picture. Blank text reads as 0 (no value).
//
// Numbers: grouping commas and blanks are ignored, the sign may lead or
// trail, and the value is rounded to the picture's decimals. A number picture
// without "-" refuses negatives.
std::optional<double> readNumber(std::string_view text, const Picture& picture);
// Dates: the parts in the form's order, day and month of one or two digits,
// years of four digits or of two (below 50 is 20xx, else 19xx), separated by
// the picture's separator or by "/", "-" or "."; month names for the forms
// that show them.
std::optional<Date> readDate(std::string_view text, const Picture& picture);
// Times: hours, minutes and optional seconds separated by the picture's
// separator, ":" or "."; digits only for the compact forms; an optional AM or
// PM.
std::optional<ClockTime> readTime(std::string_view text, const Picture& picture);

// The plain text of a number, as messages and SQL show it: at most 15
// significant digits, "." as decimal point, no grouping, no exponent and no
// trailing zeros ("12.5", "36", "100000000000000000000").
std::string numberText(double value);

}  // namespace velt1
