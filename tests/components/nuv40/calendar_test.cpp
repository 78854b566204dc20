// The calendar, driven by the scripted user: the month shown, its days, the
// month buttons, a typed date, and what the call answers.
#include "interfaces/nuv40_calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/ui/scripted_user.h"
#include "support/scripted_user.h"

namespace velt1::nuv40 {
namespace {

// Drives the calendar window as a person would and checks the date that O_CALENDAR answers. open
// starts the call on the scripted user and waits for the window; the test then presses buttons,
// types or picks rows, and finishWith ends the call and hands back answer_. That answer may be
// read only after finish, because the procedure writes it when it returns. Today is pinned to 27
// December 2026 for each test, so the results do not depend on the real clock.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { setWallTimeSource([] { return WallTime{{2026, 12, 27}, {9, 0, 0, 0}}; }); }
  void TearDown() override { setWallTimeSource({}); }

  void open(Date date) {
    user_.start([this, date] { answer_ = O_CALENDAR(date); });
    ASSERT_TRUE(user_.waitWindow("Calendario"));
  }
  Date finishWith(const char* button) {
    EXPECT_TRUE(user_.press(button));
    EXPECT_TRUE(user_.finish());
    return answer_;
  }

  ui::ScriptedUser user_{test::failTest()};
  // No test expects -1, so an answer that was not written is noticed; zero would not do, since it
  // is the valid answer for no date.
  Date answer_ = -1;
};

TEST_F(CalendarTest, OpensOnTheGivenDateWithTheDaysOfItsMonth) {
  open(makeDate(2024, 3, 15));
  EXPECT_EQ(user_.text("?MesAno"), "Marzo 2024");
  EXPECT_EQ(user_.text("?LOC:FECHA"), "15/03/2024");
  const std::vector<std::vector<std::string>> rows = user_.rows("?Dias");
  ASSERT_EQ(rows.size(), 31u);
  // The rows vector counts from 0 while selectedRow and chooseRow count from 1. Day 1 is therefore
  // rows[0], and row 15 is the fifteenth.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "Viernes"}));
  EXPECT_EQ(rows[30], (std::vector<std::string>{"31", "Domingo"}));
  EXPECT_EQ(user_.selectedRow("?Dias"), 15);
  ASSERT_TRUE(user_.chooseRow("?Dias", 20));
  EXPECT_EQ(user_.text("?LOC:FECHA"), "20/03/2024");
  EXPECT_EQ(finishWith("?OK"), makeDate(2024, 3, 20));
}

// A day the new month lacks becomes its last day: 31 January gives 29 February in 2024 and 28 in
// 2023. The shortened day is then what counts, so a second step from 31 January 2024 lands on 29
// March, not on the 31st.
TEST_F(CalendarTest, MonthButtonsKeepTheDayWhereTheMonthHasIt) {
  const struct {
    Date start;
    std::vector<const char*> presses;
    std::string month;
    Date shown;
    std::size_t days;
  } cases[] = {
      {makeDate(2024, 1, 31), {"?Siguiente"}, "Febrero 2024", makeDate(2024, 2, 29), 29},
      {makeDate(2023, 1, 31), {"?Siguiente"}, "Febrero 2023", makeDate(2023, 2, 28), 28},
      {makeDate(2024, 1, 31), {"?Siguiente", "?Siguiente"}, "Marzo 2024", makeDate(2024, 3, 29), 31},
      {makeDate(2024, 1, 10), {"?Anterior"}, "Diciembre 2023", makeDate(2023, 12, 10), 31},
      {makeDate(2025, 12, 31), {"?Siguiente"}, "Enero 2026", makeDate(2026, 1, 31), 31},
      // Nothing lies before the first month or after the last.
      {makeDate(1801, 1, 5), {"?Anterior"}, "Enero 1801", makeDate(1801, 1, 5), 31},
      {makeDate(9999, 12, 5), {"?Siguiente"}, "Diciembre 9999", makeDate(9999, 12, 5), 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    // Each case has its own user and answer, so a case cannot pass on what an earlier one left
    // behind.
    ui::ScriptedUser user(test::failTest());
    Date answer = 0;
    user.start([&answer, start = c.start] { answer = O_CALENDAR(start); });
    ASSERT_TRUE(user.waitWindow("Calendario"));
    for (const char* button : c.presses) ASSERT_TRUE(user.press(button));
    EXPECT_EQ(user.text("?MesAno"), c.month);
    EXPECT_EQ(user.rows("?Dias").size(), c.days);
    // The list starts at day 1 of the month, so the number of the selected row is the day itself.
    EXPECT_EQ(user.selectedRow("?Dias"), dayOf(c.shown));
    ASSERT_TRUE(user.press("?OK"));
    ASSERT_TRUE(user.finish());
    EXPECT_EQ(answer, c.shown);
  }
}

TEST_F(CalendarTest, CancelAnswersTheDateAsGiven) {
  open(makeDate(2024, 3, 15));
  // Both the month and the day are changed before cancelling, so the answer must come from the
  // date passed in and not from what is shown.
  ASSERT_TRUE(user_.press("?Siguiente"));
  ASSERT_TRUE(user_.chooseRow("?Dias", 2));
  EXPECT_EQ(finishWith("?Cancel"), makeDate(2024, 3, 15));

  open(makeDate(2024, 3, 15));
  ASSERT_TRUE(user_.chooseRow("?Dias", 2));
  // Closing the window without a button counts as a cancel, so the chosen 2 March is dropped.
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(answer_, makeDate(2024, 3, 15));
}

TEST_F(CalendarTest, WithoutADateItOpensOnToday) {
  open(0);
  EXPECT_EQ(user_.text("?MesAno"), "Diciembre 2026");
  EXPECT_EQ(user_.selectedRow("?Dias"), 27);
  // Today is only what the window shows. Cancel gives back the zero that was passed in, and OK
  // alone turns it into a date.
  EXPECT_EQ(finishWith("?Cancel"), 0);
  open(0);
  EXPECT_EQ(finishWith("?OK"), makeDate(2026, 12, 27));
}

TEST_F(CalendarTest, ATypedDateMovesTheCalendarAndADoubleClickedDayIsChosen) {
  open(makeDate(2024, 3, 15));
  // Day and month come without leading zeros, in that order: 5/7/2025 is 5 July, and the field
  // shows it as 05/07/2025.
  ASSERT_TRUE(user_.type("?LOC:FECHA", "5/7/2025"));
  EXPECT_EQ(user_.text("?MesAno"), "Julio 2025");
  EXPECT_EQ(user_.selectedRow("?Dias"), 5);
  // Text that is no date leaves the calendar where it was.
  ASSERT_TRUE(user_.type("?LOC:FECHA", "31/02/2025"));
  EXPECT_EQ(user_.text("?LOC:FECHA"), "05/07/2025");
  // The double click both chooses day 9 and ends the window, so no button is pressed before
  // finish.
  ASSERT_TRUE(user_.activateRow("?Dias", 9));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(answer_, makeDate(2025, 7, 9));
}

}  // namespace
}  // namespace velt1::nuv40
