// The period arithmetic and the period test of the balance rebuild's
// statements.
#include "transactions/balance_rebuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velt1::test {
namespace {

// The year changes for month 01 alone, as in 2024/01 to 2023/12. The results keep their width: 10
// gives 09, an unpadded 3 gives 02, and year 0001 gives 0000.
TEST(BalanceRebuild, TheMonthBeforeGoesBackOneMonthByTheMonthAlone) {
  struct Case {
    const char* year;
    const char* month;
    const char* wantYear;
    const char* wantMonth;
  };
  const std::vector<Case> cases{{"2024", "03", "2024", "02"}, {"2024", "01", "2023", "12"},
                                {"2024", "12", "2024", "11"}, {"2024", "10", "2024", "09"},
                                {"2024", "3", "2024", "02"},  {"0001", "01", "0000", "12"}};
  for (const Case& c : cases) {
    const transactions::balance::YearMonth before = transactions::balance::monthBefore(c.year, c.month);
    EXPECT_EQ(before.year, c.wantYear) << c.year << c.month;
    EXPECT_EQ(before.month, c.wantMonth) << c.year << c.month;
  }
}

// Year and month are joined into one text, so 2024 and 03 compare as '202403' in a single test.
TEST(BalanceRebuild, ThePeriodTestJoinsYearAndMonthWithTheServersOperator) {
  transactions::balance::Scope scope;
  scope.concat = "||";
  EXPECT_EQ(transactions::balance::periodTest(scope, "SAI", ">=", "2024", "03"),
            " SAI.ANO || SAI.MES >= '202403'");
  scope.company = "EMP'1";
  scope.warehouse = "01";
  scope.oneItem = true;
  scope.item = "A";
  // The quote in the company code is doubled inside the literal. The text ends in AND, so a
  // further condition must follow it.
  EXPECT_EQ(transactions::balance::scopeConditions(scope, "SAI"),
            " SAI.COMPANIA = 'EMP''1' AND  SAI.BODEGA = '01' AND  SAI.ARTICULO = 'A' AND ");
}

}  // namespace
}  // namespace velt1::test
