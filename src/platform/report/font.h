// Fonts and colours of report controls, as the run-time states them: a face
// name, a size in points, a colour and a style that is a weight with flags.
#pragma once

#include <cstdint>
#include <string>

namespace velt1::report {

// 0x00BBGGRR, the byte order of the run-time's colour values.
using Colour = std::uint32_t;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

constexpr Colour rgb(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// A style is a weight (100 to 900) or'ed with the flags below; a weight of 0
// counts as normal.
inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;
inline constexpr int kItalic = 0x1000;
inline constexpr int kUnderline = 0x2000;
inline constexpr int kStrikeout = 0x4000;

constexpr int weightOf(int style) {
  const int weight = style & 0xFFF;
  return weight == 0 ? kWeightNormal : weight;
}

struct Font {
  std::string face = "Arial";
  double size = 8;  // points
  Colour colour = kBlack;
  int style = kWeightNormal;

  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace velt1::report
