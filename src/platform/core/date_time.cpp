/*
 * Turns calendar dates and times of day into the run-time's day and clock numbers and back, and
 * reads the current time. Dates pass through a count of days from 1 January 1970, which kDayZero
 * shifts to the run-time's numbering. The current time comes from an installed source, else from
 * the machine's clock; that source is shared between threads under a mutex.
 */
#include "platform/core/date_time.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace velt1 {
namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last, leaving the other months' offsets unchanged.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil: month index mp 0 to 9 is March to December, 10 and 11 are January and
// February of the next calendar year.
constexpr YearMonthDay civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

constexpr std::int64_t kDayZero = daysFromCivil(1801, 1, 1) - kFirstDate;
static_assert(daysFromCivil(9999, 12, 31) - kDayZero == kLastDate);

std::mutex sourceMutex;
WallTimeSource installedSource;

WallTime machineTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = now.time_since_epoch();
  const auto centis =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000 / 10;
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
          {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(centis)}};
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

Date makeDate(int year, int month, int day) {
  std::int64_t y = year;
  std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
  // Rounds down for negative months too: month 0 gives m0 = -1, so the year drops by one and m0
  // becomes 11, December.
  y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  m0 -= (y - year) * 12;
  // Year 10000 passes because days can carry back into range: makeDate(10000, 1, 0) is 31 December
  // 9999.
  if (y < 1000 || y > 10000) return 0;
  const std::int64_t serial =
      daysFromCivil(y, static_cast<int>(m0) + 1, 1) + (static_cast<std::int64_t>(day) - 1) - kDayZero;
  if (serial < kFirstDate || serial > kLastDate) return 0;
  return static_cast<Date>(serial);
}

YearMonthDay splitDate(Date date) {
  if (date < kFirstDate || date > kLastDate) return {};
  return civilFromDays(date + kDayZero);
}

int yearOf(Date date) { return splitDate(date).year; }
int monthOf(Date date) { return splitDate(date).month; }
int dayOf(Date date) { return splitDate(date).day; }

// Day 4, 1 January 1801, was a Thursday, so no shift is needed. The range is not checked: 0, no
// date, also answers 0.
int weekdayOf(Date date) { return date % 7; }

ClockTime makeClock(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99) {
    return 0;
  }
  // 12:30 gives 4500001; 23:59:59.99 gives kClockPerDay.
  return ((hour * 60 + minute) * 60 + second) * 100 + hundredths + 1;
}

HourMinuteSecond splitClock(ClockTime clock) {
  if (clock < 1 || clock > kClockPerDay) return {};
  int t = clock - 1;
  const int hundredths = t % 100;
  t /= 100;
  return {t / 3600, t / 60 % 60, t % 60, hundredths};
}

void setWallTimeSource(WallTimeSource source) {
  std::lock_guard lock(sourceMutex);
  installedSource = std::move(source);
}

WallTime wallTimeNow() {
  WallTimeSource source;
  {
    // Only the copy is made under the lock, so a source may itself call these functions without
    // deadlock.
    std::lock_guard lock(sourceMutex);
    source = installedSource;
  }
  return source ? source() : machineTime();
}

Date today() {
  const WallTime now = wallTimeNow();
  return makeDate(now.date.year, now.date.month, now.date.day);
}

// Reads the time separately from today(), so a pair of calls can straddle midnight; one
// wallTimeNow() gives both parts of one instant.
ClockTime clockNow() {
  const WallTime now = wallTimeNow();
  return makeClock(now.time.hour, now.time.minute, now.time.second, now.time.hundredths);
}

}  // namespace velt1
