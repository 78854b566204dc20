// The run-time's date and clock values.
//
// A date is a whole day number in which 1 January 1801 is day 4; 0 means no
// date. A clock value is hundredths of a second since midnight plus one, so
// midnight is 1 and 0 means no time.
#pragma once

#include <cstdint>
#include <functional>

namespace velt1 {

using Date = std::int32_t;
using ClockTime = std::int32_t;

inline constexpr Date kFirstDate = 4;           // 1 January 1801
inline constexpr Date kLastDate = 2994626;      // 31 December 9999
inline constexpr ClockTime kClockPerDay = 8640000;

struct YearMonthDay {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const YearMonthDay&, const YearMonthDay&) = default;
};

// The date of year, month and day. Months outside 1..12 carry into the year
// and days outside the month carry into the next or previous months, so
// makeDate(y, 3, 0) is the last day of February. Answers 0 outside the range
// 1 January 1801 to 31 December 9999.
Date makeDate(int year, int month, int day);
// Year, month and day of a date; all zero for a date outside the range.
YearMonthDay splitDate(Date date);
int yearOf(Date date);
int monthOf(Date date);
int dayOf(Date date);
bool isLeapYear(int year);
int daysInMonth(int year, int month);
// 0 is Sunday, as the run-time counts.
int weekdayOf(Date date);

struct HourMinuteSecond {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  friend bool operator==(const HourMinuteSecond&, const HourMinuteSecond&) = default;
};

// The clock value of a time of day; 0 when a part is out of range.
ClockTime makeClock(int hour, int minute, int second, int hundredths = 0);
// The time of day of a clock value; all zero for 0 or a value past a day.
HourMinuteSecond splitClock(ClockTime clock);

// The local wall time, as the source of today() and clockNow().
struct WallTime {
  YearMonthDay date;
  HourMinuteSecond time;
};

// The machine's local time by default; tests install a fixed one. Passing an
// empty function restores the machine's clock.
using WallTimeSource = std::function<WallTime()>;
void setWallTimeSource(WallTimeSource source);
WallTime wallTimeNow();

Date today();
ClockTime clockNow();

}  // namespace velt1
