/*
 * Checks day numbers and clock values against known pairs, in both directions. Both are whole
 * numbers in which 0 stands for no value, so a failed conversion yields 0 and splitting 0 yields
 * an empty record. The last test swaps the source of the wall time and then puts the default back.
 */
#include "platform/core/date_time.h"

#include <gtest/gtest.h>

namespace velt1 {
namespace {

TEST(Date, DayNumbersOfKnownDates) {
  struct Case {
    int y, m, d;
    Date date;
  };
  const Case cases[] = {
      {1801, 1, 1, 4},        {1801, 1, 2, 5},         {1801, 12, 31, 368},
      {1900, 3, 1, 36222},    {2000, 1, 1, 72687},     {2024, 3, 15, 81527},
      {9999, 12, 31, kLastDate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(makeDate(c.y, c.m, c.d), c.date) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(splitDate(c.date), (YearMonthDay{c.y, c.m, c.d})) << c.date;
  }
}

// The last day of February must come out alike by subtracting one from March 1 and by asking for
// March 0. 1900 is no leap year, 2000 is one.
TEST(Date, DayBeforeFirstOfMarch) {
  struct Case {
    int year, lastDay;
  };
  for (const auto& c : {Case{2024, 29}, Case{2023, 28}, Case{2000, 29}, Case{1900, 28}}) {
    const Date before = makeDate(c.year, 3, 1) - 1;
    EXPECT_EQ(splitDate(before), (YearMonthDay{c.year, 2, c.lastDay})) << c.year;
    EXPECT_EQ(makeDate(c.year, 3, 0), before) << c.year;
  }
}

TEST(Date, MonthsAndDaysCarry) {
  EXPECT_EQ(makeDate(2023, 13, 1), makeDate(2024, 1, 1));
  EXPECT_EQ(makeDate(2024, 0, 1), makeDate(2023, 12, 1));
  EXPECT_EQ(makeDate(2024, -11, 1), makeDate(2023, 1, 1));
  EXPECT_EQ(makeDate(2024, -12, 1), makeDate(2022, 12, 1));
  EXPECT_EQ(makeDate(2024, 1, 32), makeDate(2024, 2, 1));
}

TEST(Date, OutOfRangeIsNoDate) {
  EXPECT_EQ(makeDate(1800, 12, 31), 0);
  EXPECT_EQ(makeDate(10000, 1, 1), 0);
  EXPECT_EQ(splitDate(0), YearMonthDay{});
  EXPECT_EQ(weekdayOf(makeDate(2024, 3, 15)), 5);  // a Friday
}

// The added one keeps midnight apart from "no time": 12:30:15.25 is 4320000 + 180000 + 1525
// hundredths, plus 1, which gives 4501526.
TEST(Clock, HundredthsSinceMidnightPlusOne) {
  EXPECT_EQ(makeClock(0, 0, 0), 1);
  EXPECT_EQ(makeClock(23, 59, 59, 99), kClockPerDay);
  EXPECT_EQ(makeClock(12, 30, 15, 25), 4501526);
  EXPECT_EQ(splitClock(4501526), (HourMinuteSecond{12, 30, 15, 25}));
  EXPECT_EQ(makeClock(24, 0, 0), 0);
  EXPECT_EQ(splitClock(0), HourMinuteSecond{});
}

TEST(Clock, InjectedWallTimeDrivesTodayAndClock) {
  setWallTimeSource([] { return WallTime{{2024, 3, 15}, {8, 5, 3, 7}}; });
  EXPECT_EQ(today(), makeDate(2024, 3, 15));
  EXPECT_EQ(clockNow(), makeClock(8, 5, 3, 7));
  // An empty source brings the real clock back; without this, later tests would still see
  // 2024-03-15.
  setWallTimeSource({});
  EXPECT_GT(today(), makeDate(2020, 1, 1));
}

}  // namespace
}  // namespace velt1
