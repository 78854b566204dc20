/*
 * Pins how the text helpers count, cut, pad, change case and validate UTF-8, with sizes in code
 * points except in cutBytes, which counts bytes.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

namespace velt1 {
namespace {

TEST(Text, CutsToCodePointsNeverSplittingASequence) {
  EXPECT_EQ(cutCodePoints("ñandú", 3), "ñan");
  EXPECT_EQ(codePointCount("ñandú"), 5u);
  Text<3> t = "ñandú";
  EXPECT_EQ(t, "ñan");
  t = "ab";
  EXPECT_EQ(t, "ab");
  // A byte limit cuts at the last whole code point that fits.
  EXPECT_EQ(cutBytes("añ", 2), "a");
  // ñ takes two bytes, so "añ" is three bytes long and a limit of 2 falls inside the ñ.
  EXPECT_EQ(cutBytes("añ", 3), "añ");
}

TEST(Text, PaddedTextKeepsItsBlanks) {
  PaddedText<4> p = "01";
  EXPECT_EQ(p, "01  ");
  EXPECT_EQ(p.clipped(), "01");
  p = "ñandú";
  EXPECT_EQ(p, "ñand");
  EXPECT_EQ(PaddedText<2>(), "  ");
}

TEST(Text, CaseMappingCoversAccentedLetters) {
  EXPECT_EQ(upper("ñandú straße ÿ"), "ÑANDÚ STRAßE Ÿ");
  EXPECT_EQ(lower("ÑANDÚ ÀÉÎÕÜ Ç"), "ñandú àéîõü ç");
  EXPECT_EQ(upper("ąčęłńśźż"), "ĄČĘŁŃŚŹŻ");
  EXPECT_EQ(upper("×÷"), "×÷");
}

TEST(Text, ClipLeftCentreRight) {
  EXPECT_EQ(clip("ab  "), "ab");
  EXPECT_EQ(clip("  "), "");
  EXPECT_EQ(left("  ab"), "ab  ");
  EXPECT_EQ(left("  ab", 3), "ab ");
  EXPECT_EQ(centre("ab", 6), "  ab  ");
  // The outer blanks go first; of the three left to share around ñ, the odd one lands on the
  // right.
  EXPECT_EQ(centre(" ñ ", 4), " ñ  ");
  EXPECT_EQ(right("ab  ", 4), "  ab");
}

TEST(Text, Utf8Validity) {
  EXPECT_TRUE(isValidUtf8("ñandú\t\n"));
  // A lead byte with nothing after it.
  EXPECT_FALSE(isValidUtf8("\xC3"));
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(isValidUtf8("a\xFFz"));
}

}  // namespace
}  // namespace velt1
