/*
 * Checks picture strings, the codes that set how a value is shown and typed. parsePicture turns a
 * code into a record or nothing, format turns a value and a picture into text, and readNumber,
 * readDate and readTime turn text back into an optional value. Tables of cases feed each step by
 * itself; the round-trip tests then chain format into the reader for the same picture. Dates and
 * times travel as plain numbers in which 0 means none and shows as blanks, and a number, date or
 * time that does not fit shows "#".
 */
#include "platform/core/picture.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace velt1 {
namespace {

struct FormatCase {
  const char* picture;
  double value;
  // Compared as a whole, so the padding blanks count as much as the digits.
  std::string expected;
};

// Dates and clock values as table values.
double day(int year, int month, int dayOfMonth) { return makeDate(year, month, dayOfMonth); }
double clock(int hour, int minute, int second, int hundredths = 0) {
  return makeClock(hour, minute, second, hundredths);
}

// A picture that does not parse ends this helper at once, because the assertion returns from it,
// and the rest of the table goes unchecked. A wrong text is only recorded and the next case still
// runs.
void expectFormats(const std::vector<FormatCase>& cases) {
  for (const auto& c : cases) {
    const auto picture = parsePicture(c.picture);
    ASSERT_TRUE(picture) << c.picture;
    EXPECT_EQ(format(c.value, *picture), c.expected) << c.picture << " of " << c.value;
  }
}

TEST(Picture, ParsesEachKindWithOrWithoutMarkerInEitherCase) {
  const auto n = parsePicture("@n-12.2");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->kind, PictureKind::Number);
  EXPECT_EQ(n->width, 12);
  EXPECT_EQ(n->decimals, 2);
  EXPECT_TRUE(n->leadingMinus);
  EXPECT_FALSE(n->zeroFill);
  // Whole optionals are compared here. Two failed parses would also be equal, so the assertion
  // above that n holds a value is what gives these lines their meaning.
  EXPECT_EQ(parsePicture("n-12.2"), n);
  EXPECT_EQ(parsePicture("N-12.2"), n);
  EXPECT_EQ(parsePicture("  @n-12.2  "), n);

  const auto filled = parsePicture("n015.2");
  ASSERT_TRUE(filled);
  EXPECT_TRUE(filled->zeroFill);
  EXPECT_EQ(filled->width, 15);
  EXPECT_TRUE(parsePicture("n13.2b")->blankWhenZero);
  // A point with no digits after it means no decimals, so both spellings give the same record.
  EXPECT_EQ(parsePicture("n10."), parsePicture("n10"));

  const auto d = parsePicture("D6.");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->kind, PictureKind::DateForm);
  EXPECT_EQ(d->form, 6);
  EXPECT_EQ(d->separator, '.');
  EXPECT_EQ(d->width, 10);
  EXPECT_EQ(parsePicture("d6_")->separator, ' ');
  EXPECT_EQ(parsePicture("d6")->separator, '/');

  // The width is worked out from the form: two digits, the separator, two digits and AM or PM make
  // 7.
  const auto t = parsePicture("T3-");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->kind, PictureKind::TimeForm);
  EXPECT_EQ(t->form, 3);
  EXPECT_EQ(t->separator, '-');
  EXPECT_EQ(t->width, 7);
  EXPECT_EQ(parsePicture("t4")->separator, ':');

  // The outer "p" marks only delimit the pattern and take no room. "Pagina " is 7 wide and the
  // four digit positions bring it to 11; "<" and "#" both count as digit positions.
  const auto p = parsePicture("pPagina <<<#p");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PictureKind::Pattern);
  EXPECT_EQ(p->pattern, "Pagina <<<#");
  EXPECT_EQ(p->width, 11);
  EXPECT_EQ(p->digitPositions, 4);

  EXPECT_EQ(parsePicture("@S20")->width, 20);
}

// Near misses of valid pictures. "n3.2" leaves no room for a digit before the point, since "0.00"
// already needs 4 places. Date forms run from 1 to 18 and time forms from 1 to 8. The default
// separators "/" and ":" are not accepted when written out. A pattern needs its closing mark and
// at least one digit position.
TEST(Picture, RefusesWhatIsNoPicture) {
  for (const char* text :
       {"",    "   ",  "@",   "x5",   "s",      "s0",     "s5x",  "n",         "n-",
        "n.2", "n0",   "n-0", "n3.2", "n10.2.", "n12.2x", "n12-", "d0",        "d19",
        "d6/", "d6..", "d",   "t0",   "t9",     "t4:",    "p<<<", "pPagina p", "pp"}) {
    EXPECT_FALSE(parsePicture(text)) << '"' << text << '"';
  }
}

// The width covers everything shown: digits, commas, point and sign. 1234.5 in "n9.2" becomes
// "1,234.50", 8 characters, so one blank goes in front. Whether "b" blanks the field is decided
// after rounding, which is why 0.004 with two decimals counts as zero while 16 does not.
TEST(Picture, FormatsNumbers) {
  expectFormats({
      {"n9.2", 1234.5, " 1,234.50"},
      {"@n9.2", 1234.5, " 1,234.50"},
      {"n9.2", 99999.99, "99,999.99"},
      {"n13.2", 1234567.891, " 1,234,567.89"},
      {"n-12.2", -1234.5, "   -1,234.50"},
      {"n-14.2", -0.5, "         -0.50"},
      {"n-21.2", -123456789012.34, "  -123,456,789,012.34"},
      {"n-13", -1234567, "   -1,234,567"},
      {"n10.2", 0, "      0.00"},
      {"n5.1", 12.34, " 12.3"},
      {"n11.5", 12, "   12.00000"},
      {"n18.6", 1.5, "          1.500000"},
      {"n6", 12345, "12,345"},
      // Zero fill: no grouping, the sign before the zeros.
      {"n04", 1, "0001"},
      {"n4", 1, "   1"},
      {"N03", 5, "005"},
      {"n06", 42, "000042"},
      {"n04", 0, "0000"},
      {"n015.2", 1234.5, "000000001234.50"},
      {"n015.2", 1234567.5, "000001234567.50"},
      {"n-06", -42, "-00042"},
      // "b" blanks a zero, and only a zero.
      {"n13.2b", 0, "             "},
      {"n13.2b", 0.004, "             "},
      {"n7.2b", 16, "  16.00"},
      {"n13.2", 0, "         0.00"},
  });
}

// A picture without "-" drops the sign and shows the bare amount instead of failing, so -7 in "n4"
// looks just like 7. The sign is settled after rounding: -0.004 becomes 0.00 and has none to show.
TEST(Picture, NegativesShowASignOnlyWhenThePictureHasOne) {
  expectFormats({
      {"n12.2", -1234.5, "    1,234.50"},
      {"n9.2", -0.5, "     0.50"},
      {"n06", -42, "000042"},
      {"n4", -7, "   7"},
      {"n-4", -7, "  -7"},
      // A negative that rounds to zero shows no sign.
      {"n-5.2", -0.004, " 0.00"},
  });
}

// 2.5 is the telling case, as rounding half to even would give 2 where 3 is wanted; 3.5 gives 4
// under both rules. Rounding comes before grouping and the width check, so 999.995 turns into
// 1,000.00 and gains its comma.
TEST(Picture, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  expectFormats({
      {"n4.2", 0.125, "0.13"},
      {"n-5.2", -0.125, "-0.13"},
      {"n3", 2.5, "  3"},
      {"n-3", -2.5, " -3"},
      {"n3", 3.5, "  4"},
      {"n4.2", 0.004, "0.00"},
      // 1.005 and 2.675 sit just below their decimal in binary; they are
      // rounded as the decimals a user typed.
      {"n4.2", 1.005, "1.01"},
      {"n4.2", 2.675, "2.68"},
      {"n4.2", 0.1 + 0.2, "0.30"},
      {"n9.2", 1234.994999, " 1,234.99"},
      // Rounding can add a digit, and a comma.
      {"n5.2", 9.995, "10.00"},
      {"n9.2", 999.995, " 1,000.00"},
  });
}

// A number too wide for its picture is never cut, as a shortened amount would look like a valid
// one. The row of "#" has the picture's full width: 10 in "n4.2" needs the 5 characters "10.00"
// and shows 4 marks. Infinity and NaN have no digits to show and end the same way.
TEST(Picture, ValuesThatDoNotFitShowHashes) {
  expectFormats({
      {"n4", 12345, "####"},
      {"n6", 123456, "######"},  // "123,456" needs 7
      {"n04", 12345, "####"},
      {"n-3", -999, "###"},  // the sign needs a place
      {"n3", -999, "999"},   // without one it does not
      {"n9.2", 9999999.995, "#########"},
      {"n4.2", 10, "####"},
      {"n10", 1e20, "##########"},
      {"n10", std::numeric_limits<double>::infinity(), "##########"},
      {"n10", std::numeric_limits<double>::quiet_NaN(), "##########"},
  });
}

// Text is padded on the right and, unlike a number, cut when too long. The width counts characters
// and not bytes: "ñand" is 4 wide though it takes 5 bytes in UTF-8. A number given to a text
// picture first becomes its plain text, so 12.5 in "s2" is cut to "12".
TEST(Picture, FormatsText) {
  EXPECT_EQ(format("Bodega", "s20"), "Bodega              ");
  EXPECT_EQ(format("ñandú", "s4"), "ñand");
  EXPECT_EQ(format("01", "@s2"), "01");
  EXPECT_EQ(format("", "s3"), "   ");
  EXPECT_EQ(format(36.0, "s5"), "36   ");
  EXPECT_EQ(format(12.5, "s2"), "12");
}

// Forms 1 to 4 put the month first, 5 to 8 the day and 9 to 12 the year; 13 to 16 show only month
// and year. A separator after the form number replaces the slash. Names are in Spanish, and form
// 18 writes the month in lower case and the day without a leading zero.
TEST(Picture, FormatsDatesInEveryForm) {
  const double march5 = day(2024, 3, 5);
  expectFormats({
      {"d1", march5, "03/05/24"},
      {"d2", march5, "03/05/2024"},
      {"d3", march5, "Mar 05, 2024"},
      {"d4", march5, "Marzo 05, 2024"},
      {"d5", march5, "05/03/24"},
      {"d5.", march5, "05.03.24"},
      {"d6", march5, "05/03/2024"},
      {"d6.", march5, "05.03.2024"},
      {"D6.", march5, "05.03.2024"},
      {"@d6.", march5, "05.03.2024"},
      {"d6-", march5, "05-03-2024"},
      {"d6_", march5, "05 03 2024"},
      {"d6,", march5, "05,03,2024"},
      {"d7", march5, "05 Mar 24"},
      {"d8", march5, "05 Mar 2024"},
      {"d9", march5, "24/03/05"},
      {"D10", march5, "2024/03/05"},
      {"d11", march5, "240305"},
      {"D12", march5, "20240305"},
      {"@D12", march5, "20240305"},
      {"d13", march5, "03/24"},
      {"d14", march5, "03/2024"},
      {"d15", march5, "24/03"},
      {"d16", march5, "2024/03"},
      {"d17", march5, "05/03/2024"},
      {"d18", march5, "5 de marzo de 2024"},
      {"d3", day(2024, 9, 30), "Sep 30, 2024"},
      {"d4", day(2024, 9, 30), "Septiembre 30, 2024"},
      {"d7", day(2024, 1, 1), "01 Ene 24"},
      {"d8", day(2023, 12, 31), "31 Dic 2023"},
      {"d5", day(1999, 12, 31), "31/12/99"},
      {"d6.", kFirstDate, "01.01.1801"},
      {"d6.", kLastDate, "31.12.9999"},
      // No date shows blanks of the picture's width; a day number outside
      // the calendar does not fit.
      {"d6.", 0, "          "},
      {"d11", 0, "      "},
      {"d6.", -5, "##########"},
      {"d6.", kLastDate + 1, "##########"},
  });
}

// Midnight is the clock value 1 and shows as 00.00.00, while 0 is no time and shows 8 blanks.
// Hundredths are cut off and not rounded, so 23:59:59.99 stays 11:59:59PM. In the 12-hour forms
// both 0 and 12 show as 12.
TEST(Picture, FormatsTimesInEveryForm) {
  const double morning = clock(8, 5, 3);
  expectFormats({
      {"t1", morning, "08:05"},
      {"t2", morning, "0805"},
      {"t3", morning, "08:05AM"},
      {"T3-", morning, "08-05AM"},
      {"t4", morning, "08:05:03"},
      {"t4.", morning, "08.05.03"},
      {"t5", morning, "080503"},
      {"t6", morning, "08:05:03AM"},
      {"t7", morning, "08:05"},
      {"t8", morning, "08:05:03"},
      {"t3", clock(0, 30, 0), "12:30AM"},
      {"t3", clock(12, 0, 0), "12:00PM"},
      {"t6", clock(23, 59, 59, 99), "11:59:59PM"},
      {"t4.", clock(0, 0, 0), "00.00.00"},
      {"t4.", 0, "        "},
      {"t4.", kClockPerDay + 1, "########"},
  });
}

// Digits fill the positions from the right. A leading zero shows as a blank in "<" and as 0 in
// "#", so 123 in "##-##" is spread as 0123 and gives 01-23. In "#<<<" the first position shows its
// zero, and the positions after it then show theirs too.
TEST(Picture, FormatsPatterns) {
  expectFormats({
      {"pPagina <<<#p", 5, "Pagina    5"},
      {"pPagina <<<#p", 12, "Pagina   12"},
      {"pPagina <<<#p", 1234, "Pagina 1234"},
      {"pPagina <<<#p", 0, "Pagina    0"},
      {"pPagina <<<#p", 12.6, "Pagina   13"},
      // Too many digits: every digit position shows "#".
      {"pPagina <<<#p", 12345, "Pagina ####"},
      {"p(##-##)p", 123, "(01-23)"},
      // Zeros after a shown digit are no longer leading.
      {"p#<<<p", 5, "0005"},
      {"p<<<<p", 0, "    "},
      {"pPágina <<#p", 7, "Página   7"},
  });
}

// Text is turned into a number before the picture is applied, with commas and outer blanks
// removed. Text that is no number counts as 0 here, and empty text under a date picture therefore
// shows as no date.
TEST(Picture, NumericPicturesTakeTextAsANumber) {
  EXPECT_EQ(format("1234.5", "n9.2"), " 1,234.50");
  EXPECT_EQ(format(" -1,234.5 ", "n-12.2"), "   -1,234.50");
  EXPECT_EQ(format("abc", "n4"), "   0");
  EXPECT_EQ(format(std::to_string(makeDate(2024, 3, 5)), "d6."), "05.03.2024");
  EXPECT_EQ(format("", "d6."), "          ");
  EXPECT_EQ(format("5", "pPagina <<<#p"), "Pagina    5");
}

// With a picture that does not parse there is no width to keep, so the value appears without
// padding, cutting or "#".
TEST(Picture, InvalidPictureTextShowsThePlainValue) {
  EXPECT_EQ(format(12.5, "q5"), "12.5");
  EXPECT_EQ(format("abc", "n3.2"), "abc");
}

// Empty or blank text reads as 0, not as a failure. Blanks between digits are skipped and the
// minus may stand before or after the number. Commas are accepted only among the whole digits, so
// ",5" and "1.5,0" are refused. A negative is refused under a picture without "-", although format
// would show such a value unsigned.
TEST(Picture, ReadsNumbers) {
  struct Case {
    const char* text;
    const char* picture;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1,234.50", "n9.2", 1234.5},
      {" 1,234.50", "n9.2", 1234.5},
      {"   -1,234.50", "n-12.2", -1234.5},
      {"1234.50-", "n-12.2", -1234.5},
      {"- 12", "n-12.2", -12.0},
      {"+7", "n4", 7.0},
      {"0001", "n04", 1.0},
      {"000000001234.50", "n015.2", 1234.5},
      {"1 234", "n9.2", 1234.0},
      {".5", "n9.2", 0.5},
      {"5.", "n9.2", 5.0},
      {"", "n9.2", 0.0},
      {"             ", "n13.2b", 0.0},
      // Rounded to the picture's decimals, half away from zero.
      {"1.234", "n9.2", 1.23},
      {"1.235", "n9.2", 1.24},
      {"-1.235", "n-9.2", -1.24},
      {"2.5", "n4", 3.0},
      // A picture without "-" takes no negatives.
      {"-5", "n9.2", std::nullopt},
      {"5-", "n9.2", std::nullopt},
      {"1..2", "n9.2", std::nullopt},
      {"12a", "n9.2", std::nullopt},
      {"--1", "n-9.2", std::nullopt},
      {"1-2", "n-9.2", std::nullopt},
      {"1.5,0", "n9.2", std::nullopt},
      {",5", "n9.2", std::nullopt},
      {"-", "n-9.2", std::nullopt},
      {"#########", "n9.2", std::nullopt},
      {"Pagina   12", "pPagina <<<#p", 12.0},
      {"12", "pPagina <<<#p", 12.0},
      {"-3.5", "s10", -3.5},
  };
  for (const auto& c : cases) {
    const auto picture = parsePicture(c.picture);
    ASSERT_TRUE(picture) << c.picture;
    // Comparing the optional itself keeps a refused text apart from one that reads as 0.
    EXPECT_EQ(readNumber(c.text, *picture), c.expected) << '"' << c.text << "\" " << c.picture;
  }
}

// The values fit their pictures and have no more decimals than these show, so exact equality can
// be asked for. Zero under "n13.2b" passes through a field of blanks and must still come back as
// 0.
TEST(Picture, NumbersRoundTrip) {
  struct Case {
    const char* picture;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"n9.2", {0, 0.01, 1, 1234.5, 99999.99}},
      {"n-12.2", {-1234.5, -0.01, 0, 12345.67, -99999.99}},
      {"n-14.2", {-1234567.89, 0.1, 98765432.1}},
      {"n015.2", {0, 1234.5, 123456789012.34}},
      {"n04", {0, 1, 9999}},
      {"N03", {7, 123}},
      {"n13.2b", {0, 12.5}},
      {"n18.6", {1.5, 123456.123456}},
      {"n-13", {-1234567, 42}},
      {"pPagina <<<#p", {0, 5, 12, 9999}},
  };
  for (const auto& c : cases) {
    const auto picture = parsePicture(c.picture);
    ASSERT_TRUE(picture) << c.picture;
    for (const double v : c.values) {
      const std::string shown = format(v, *picture);
      EXPECT_EQ(readNumber(shown, *picture), v) << c.picture << " \"" << shown << '"';
    }
  }
}

// The years stay between 1950 and 2049, the span in which a two-digit year is read back to the
// same century. Forms 13 to 16 lose the day, so they come back as the first of the month:
// 2024-03-05 returns as 2024-03-01.
TEST(Picture, DatesRoundTripInEveryForm) {
  const Date dates[] = {makeDate(1999, 12, 31), makeDate(2024, 3, 5), makeDate(2049, 1, 9),
                        makeDate(2024, 9, 30), makeDate(2024, 2, 29)};
  const char* pictures[] = {"d1",  "d2",  "d3",  "d4",  "d5",  "d5.", "d6",  "d6.",
                            "d6-", "d6_", "d6,", "d7",  "d8",  "d9",  "D10", "d11",
                            "D12", "d13", "d14", "d15", "d16", "d17", "d18", "d10-"};
  for (const char* text : pictures) {
    const auto picture = parsePicture(text);
    ASSERT_TRUE(picture) << text;
    const bool monthOnly = picture->form >= 13 && picture->form <= 16;
    for (const Date d : dates) {
      const YearMonthDay ymd = splitDate(d);
      const Date expected = monthOnly ? makeDate(ymd.year, ymd.month, 1) : d;
      const std::string shown = format(d, *picture);
      EXPECT_EQ(readDate(shown, *picture), expected) << text << " \"" << shown << '"';
    }
    // No date is shown as blanks, and blanks must read as 0, not as a failure.
    EXPECT_EQ(readDate(format(0.0, *picture), *picture), Date{0}) << text;
  }
  // Four-digit years reach the ends of the calendar.
  const auto d6 = parsePicture("d6.");
  EXPECT_EQ(readDate(format(kFirstDate, *d6), *d6), kFirstDate);
  EXPECT_EQ(readDate(format(kLastDate, *d6), *d6), kLastDate);
}

// The picture sets the order of the parts: "3/5/24" is March 5 under "d1", as "5/3/2024" is under
// "d6.". Slash, hyphen and point may stand in for one another, and digits without separators are
// split by length, so 7 digits match nothing. Impossible days such as 31/04 must be refused by the
// reader, because makeDate would carry them into the next month.
TEST(Picture, ReadsTypedDates) {
  struct Case {
    const char* text;
    const char* picture;
    std::optional<Date> expected;
  };
  const Date march5 = makeDate(2024, 3, 5);
  const Case cases[] = {
      {"5/3/2024", "d6.", march5},
      {"05-03-2024", "d6", march5},
      {"5.3.24", "d6", march5},
      {" 05.03.2024 ", "d6.", march5},
      {"05032024", "d6.", march5},
      {"050324", "d5", march5},
      {"2024-3-5", "D10", march5},
      {"20240305", "D12", march5},
      {"3/5/24", "d1", march5},
      {"mar 05, 2024", "d3", march5},
      {"MARZO 5, 2024", "d4", march5},
      {"05 mar 24", "d7", march5},
      {"5 de Marzo de 2024", "d18", march5},
      {"03/2024", "d14", makeDate(2024, 3, 1)},
      // The two-digit year window.
      {"05/03/49", "d5", makeDate(2049, 3, 5)},
      {"05/03/50", "d5", makeDate(1950, 3, 5)},
      {"05/03/00", "d5", makeDate(2000, 3, 5)},
      {"", "d6.", Date{0}},
      {"29/02/2024", "d6", makeDate(2024, 2, 29)},
      {"29/02/2023", "d6", std::nullopt},
      {"31/04/2024", "d6", std::nullopt},
      {"00/03/2024", "d6", std::nullopt},
      {"05/13/2024", "d6", std::nullopt},
      {"05/03/224", "d6", std::nullopt},
      {"005/03/2024", "d6", std::nullopt},
      {"05/03", "d6", std::nullopt},
      {"05//03/2024", "d6", std::nullopt},
      {"05/03/2024x", "d6", std::nullopt},
      {"05 03 2024", "d6", std::nullopt},
      {"Mar 05, 2024", "d6", std::nullopt},
      {"31/12/1800", "d6", std::nullopt},
      {"0503202", "d6", std::nullopt},
      {"Mzo 05, 2024", "d3", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto picture = parsePicture(c.picture);
    ASSERT_TRUE(picture) << c.picture;
    EXPECT_EQ(readDate(c.text, *picture), c.expected) << '"' << c.text << "\" " << c.picture;
  }
  // A picture of another kind is refused even when the text itself is a good date.
  EXPECT_FALSE(readDate("05/03/2024", *parsePicture("n9.2")));
}

// Parts the picture does not show become 0. With AM or PM the hour must lie within 12 hours:
// 12:30AM is hour 0, 08:05PM is hour 20 and 13:00PM is refused. "24:00" must give no value at all,
// since makeClock(24, 0, 0) is 0 and would pass for an empty field.
TEST(Picture, ReadsTimes) {
  struct Case {
    const char* text;
    const char* picture;
    std::optional<ClockTime> expected;
  };
  const Case cases[] = {
      {"08.05.03", "t4.", makeClock(8, 5, 3)},
      {"08:05:03", "t4.", makeClock(8, 5, 3)},
      {"8:05", "t1", makeClock(8, 5, 0)},
      {"0805", "t2", makeClock(8, 5, 0)},
      {"080503", "t5", makeClock(8, 5, 3)},
      {"08-05AM", "T3-", makeClock(8, 5, 0)},
      {"08:05PM", "t3", makeClock(20, 5, 0)},
      {"12:30AM", "t3", makeClock(0, 30, 0)},
      {"12:00 pm", "t3", makeClock(12, 0, 0)},
      {"11:59:59PM", "t6", makeClock(23, 59, 59)},
      {"", "t4.", ClockTime{0}},
      {"13:00PM", "t3", std::nullopt},
      {"24:00", "t1", std::nullopt},
      {"08:60", "t1", std::nullopt},
      {"8", "t1", std::nullopt},
      {"805", "t2", std::nullopt},
      {"08:05:03:01", "t4", std::nullopt},
      {"08::05", "t1", std::nullopt},
      {"ab:cd", "t1", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto picture = parsePicture(c.picture);
    ASSERT_TRUE(picture) << c.picture;
    EXPECT_EQ(readTime(c.text, *picture), c.expected) << '"' << c.text << "\" " << c.picture;
  }
  // Every form reads back what it shows, to the precision it shows.
  for (const char* text : {"t1", "t2", "t3", "T3-", "t4", "t4.", "t5", "t6", "t7", "t8"}) {
    const auto picture = parsePicture(text);
    // Forms 4, 5, 6 and 8 show seconds. The others drop them, so 12:00:59 under "t1" comes back as
    // 12:00:00.
    const bool seconds = picture->form >= 4 && picture->form != 7;
    for (const ClockTime clock :
         {makeClock(0, 0, 0), makeClock(8, 5, 3), makeClock(12, 0, 59), makeClock(23, 59, 59)}) {
      const HourMinuteSecond t = splitClock(clock);
      const ClockTime expected = makeClock(t.hour, t.minute, seconds ? t.second : 0);
      EXPECT_EQ(readTime(format(clock, *picture), *picture), expected) << text << " " << clock;
    }
  }
}

// Keeps 15 significant digits, which hides binary noise such as that of 0.1 + 0.2, and drops
// trailing zeros after the point. Digits beyond the fifteenth become zeros, as in
// 123456789012346000. No exponent is used for very large or very small values, and negative zero
// loses its sign.
TEST(Picture, NumberText) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {36, "36"},
      {12.5, "12.5"},
      {-12.5, "-12.5"},
      {0.1 + 0.2, "0.3"},
      {0, "0"},
      {-0.0, "0"},
      {1e20, "100000000000000000000"},
      {1234567.891, "1234567.891"},
      {0.000001, "0.000001"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345678.0, "123456789012346000"},
      {1e-20, "0.00000000000000000001"},
      {-42, "-42"},
      {99999999999999.0, "99999999999999"},
      {123456789012345.0, "123456789012345"},
      {-1234567890123456.0, "-1234567890123460"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace velt1
