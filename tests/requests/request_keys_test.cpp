// The composed keys of requests and quotations and the next item numbers.
#include "requests/request_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/qb40.h"
#include "platform/core/date_time.h"

namespace velt1::test {
namespace {

using requests::KeyStyle;

const Date kMarch7 = makeDate(2025, 3, 7);

// Plain keys join company, site, warehouse, year, month, day and clock; vehicle keys put # between
// them, doubled before the year. Trailing blanks go first and the result is cut to 40 characters.
TEST(RequestKeys, AreComposedFromTheSignOnAndTheClock) {
  struct Case {
    const char* name;
    KeyStyle style;
    std::string company;
    std::string site;
    ClockTime clock;
    std::string key;
  };
  // The clock counts hundredths of a second from 1 at midnight: 10:30:15.25 is 37815 seconds, so
  // 3781525 hundredths plus 1 gives 3781526. It is not zero-filled, so midnight adds just "1".
  const ClockTime halfPastTen = makeClock(10, 30, 15, 25);
  const std::vector<Case> cases{
      {"plain", KeyStyle::Plain, "01", "1", halfPastTen, "01105202503073781526"},
      {"vehicle", KeyStyle::Vehicle, "01", "1", halfPastTen, "01#1#05##2025#03#07#3781526"},
      {"just after midnight", KeyStyle::Plain, "01", "1", makeClock(0, 0, 0, 0), "011052025030" "71"},
      {"last hundredth of the day", KeyStyle::Plain, "01", "1", makeClock(23, 59, 59, 99),
       "01105202503078640000"},
      {"trailing blanks dropped", KeyStyle::Plain, "01   ", "1  ", halfPastTen, "01105202503073781526"},
      {"a 20-character company is cut at 40", KeyStyle::Plain, "ABCDEFGHIJKLMNOPQRST", "SEDE123456", halfPastTen,
       "ABCDEFGHIJKLMNOPQRSTSEDE1234560520250307"},
      {"a 20-character company is cut at 40, vehicle", KeyStyle::Vehicle, "ABCDEFGHIJKLMNOPQRST", "SEDE123456",
       halfPastTen, "ABCDEFGHIJKLMNOPQRST#SEDE123456#05##2025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key = requests::composeKey(c.style, c.company, c.site, "05", kMarch7, c.clock);
    EXPECT_EQ(key, c.key);
    // In the long plain case 20 + 10 + 2 + 8 characters already make 40, so the key ends with the
    // date; the # signs make the vehicle key end at the year.
    EXPECT_LE(key.size(), 40U);
  }
}

// Uses the same sign-on and moment as the first two cases above, so the keys must match theirs.
// Quotations take the plain style.
TEST(RequestKeys, NewKeysTakeTheGlobalsAndTheInjectedClock) {
  GLO::CIAUSR.set("01");
  GLO::IDSEDE.set("1");
  GLO::BODEGA.set("05");
  setWallTimeSource([] { return WallTime{{2025, 3, 7}, {10, 30, 15, 25}}; });
  EXPECT_EQ(requests::newRequestKey(KeyStyle::Plain), "01105202503073781526");
  EXPECT_EQ(requests::newRequestKey(KeyStyle::Vehicle), "01#1#05##2025#03#07#3781526");
  EXPECT_EQ(requests::newQuotationKey(), "01105202503073781526");
  // Drops the fixed clock so that later tests in this process do not run on it.
  setWallTimeSource({});
}

// The next number is the greatest existing one plus 1, compared as numbers and not as text. Only
// the form differs: zero-filled to four, blank-filled to four, or unpadded for quotations.
TEST(ItemNumbers, FollowTheGreatestNumberReadAsANumber) {
  using Numbers = std::vector<std::string>;
  struct Case {
    const char* name;
    Numbers existing;
    // No value means that the next number would pass 9999, the limit for all three forms.
    std::optional<std::string> plain, vehicle, quotation;
  };
  const std::vector<Case> cases{
      {"no item", {}, "0001", "   1", "1"},
      {"a gap is not filled", {"0001", "0002", "0007"}, "0008", "   8", "8"},
      {"0010 counts above 0009", {"0009", "0010"}, "0011", "  11", "11"},
      {"blank-aligned vehicle numbers", {"   9", "  11", "   2"}, "0012", "  12", "12"},
      {"quotation numbers 1 to 10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "0011", "  11", "11"},
      {"unreadable numbers count as 0", {"", "abc"}, "0001", "   1", "1"},
      {"9998 leaves one more", {"9998"}, "9999", "9999", "9999"},
      {"none past 9999", {"0003", "9999"}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(requests::nextPlainItem(c.existing), c.plain);
    EXPECT_EQ(requests::nextVehicleItem(c.existing), c.vehicle);
    EXPECT_EQ(requests::nextQuotationItem(c.existing), c.quotation);
  }
}

// Outer blanks are dropped before the digit check, so " 41 " is filled to eight, while "4 1" and
// "A-41" stay as typed. Nine digits are kept whole and an empty answer stays empty.
TEST(RequestKeys, NumbersOfDigitsAreZeroFilledToEight) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"41", "00000041"}, {" 41 ", "00000041"}, {"12345678", "12345678"}, {"123456789", "123456789"},
      {"", ""},           {"A-41", "A-41"},     {"4 1", "4 1"},
  };
  for (const auto& [answer, stored] : cases) EXPECT_EQ(requests::requestNumber(answer), stored) << answer;
}

}  // namespace
}  // namespace velt1::test
