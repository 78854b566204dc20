// The rights check: lookup order, refusals, failing closed, and the bytes it
// answers and publishes; on both engines.
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "interfaces/nuv40.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using nuv40::Holder;
using nuv40::Rights;

// The order is insert, change, delete, view, as published() fills it. The four single rights
// differ from each other, so the answer tells which row it came from.
constexpr Rights kAll{1, 1, 1, 1};
constexpr Rights kInsertOnly{1, 0, 0, 0};
constexpr Rights kChangeOnly{0, 1, 0, 0};
constexpr Rights kDeleteOnly{0, 0, 1, 0};
constexpr Rights kViewOnly{0, 0, 0, 1};
constexpr Rights kNone{0, 0, 0, 0};

// O_VERIFI both returns the rights and publishes them in the NUV globals, so the tests compare the
// two. "ana" in group "VEN" is the user most of them ask about.
class RightsCheck : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    ASSERT_TRUE(nuv40::addUser("ana", "VEN").ok());
  }

  void grant(Holder holder, const std::string& name, const std::string& procedure, const Rights& rights) {
    ASSERT_TRUE(nuv40::grantRights(holder, name, procedure, rights).ok());
  }

  static Rights published() {
    return {NUV::A_ADI.get(), NUV::A_MOD.get(), NUV::A_BOR.get(), NUV::A_VERONLY.get()};
  }
};

// Each case stores the rows named and expects the rights of the first in
// lookup order: user-procedure, user-"*", group-procedure, group-"*".
struct OrderCase {
  // The four flags say which rows to store, and the position of the first true one decides the
  // rights expected.
  const char* name;
  bool userProcedure, userAll, groupProcedure, groupAll;
  Rights expected;
};

// Each case leaves out the stronger rows of the one before, so every step of the order gets its
// turn to win.
TEST_P(RightsCheck, TakesTheFirstRowInLookupOrder) {
  const std::vector<OrderCase> cases{
      {"all four rows", true, true, true, true, kInsertOnly},
      {"user star over group", false, true, true, true, kChangeOnly},
      {"group procedure over group star", false, false, true, true, kDeleteOnly},
      {"group star alone", false, false, false, true, kViewOnly},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows of the previous case would otherwise still win the lookup.
    exec("DELETE FROM NUD");
    if (c.userProcedure) grant(Holder::User, "ana", "Velt1:BrwMVI", kInsertOnly);
    if (c.userAll) grant(Holder::User, "ana", "*", kChangeOnly);
    if (c.groupProcedure) grant(Holder::Group, "VEN", "Velt1:BrwMVI", kDeleteOnly);
    if (c.groupAll) grant(Holder::Group, "VEN", "*", kViewOnly);
    // Rows of other users, groups and procedures never match.
    grant(Holder::User, "otro", "Velt1:BrwMVI", kAll);
    grant(Holder::Group, "ADM", "Velt1:BrwMVI", kAll);
    grant(Holder::User, "ana", "Velt1:FrmMVI", kAll);

    const nuv40::Verification answer = nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI");
    EXPECT_EQ(answer.allowed, 1);
    EXPECT_EQ(answer.rights, c.expected);
    EXPECT_EQ(published(), c.expected);
  }
}

// A row that grants nothing is still an answer: the user is let in with no rights, and the search
// does not go on to the group, which has them all.
TEST_P(RightsCheck, RowWithoutRightsAllowsWithSumZero) {
  grant(Holder::User, "ana", "Velt1:BrwMVI", kNone);
  grant(Holder::Group, "VEN", "*", kAll);
  // The trailing blanks of the user and procedure names must not keep the row from being found.
  const nuv40::Verification answer = nuv40::O_VERIFI("ana ", "VELT1", "Velt1:BrwMVI ");
  EXPECT_EQ(answer.allowed, 1);
  EXPECT_EQ(answer.rights.sum(), 0);
}

TEST_P(RightsCheck, RefusalsClearTheRights) {
  grant(Holder::User, "ana", "*", kAll);
  grant(Holder::User, "luis", "*", kAll);  // rights of a user who does not exist
  // A user without a group and without rows, so the lookup runs to its end and finds nothing.
  ASSERT_TRUE(nuv40::addUser("sin", "").ok());
  ASSERT_TRUE(nuv40::addUser("baja", "VEN").ok());
  grant(Holder::User, "baja", "*", kAll);
  ASSERT_TRUE(nuv40::setUserActive("baja", false).ok());

  struct Case {
    const char* user;
    const char* why;
  };
  for (const Case& c : {Case{"luis", "unknown user"}, Case{"baja", "inactive user"}, Case{"sin", "no rights"},
                        Case{"", "no user"}, Case{"ANA", "names are exact"}}) {
    SCOPED_TRACE(c.why);
    // Fills the globals with the rights of "ana" first, so finding zeros after the refusal shows
    // that they were cleared and not just never set.
    ASSERT_EQ(nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI").allowed, 1);
    const nuv40::Verification answer = nuv40::O_VERIFI(c.user, "VELT1", "Velt1:BrwMVI");
    EXPECT_EQ(answer.allowed, 0);
    EXPECT_EQ(answer.rights, kNone);
    EXPECT_EQ(published(), kNone);
  }
}

TEST_P(RightsCheck, FailedReadRefuses) {
  grant(Holder::User, "ana", "*", kAll);
  // Shows that the rights were there, so the refusal after the drop comes from the failed read.
  ASSERT_EQ(nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI").allowed, 1);
  exec("DROP TABLE NUD");
  EXPECT_EQ(nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI").allowed, 0);
  EXPECT_EQ(published(), kNone);
}

// A read of the user's own rows that fails must not fall through to the
// group's rights: the rows of TIPO "U" raise an integer overflow when read.
TEST_P(RightsCheck, FailedUserRowsDoNotFallThroughToTheGroup) {
  grant(Holder::User, "ana", "Velt1:BrwMVI", kViewOnly);
  grant(Holder::Group, "VEN", "*", kAll);
  exec("ALTER TABLE NUD RENAME TO NUD_DATA");
  // For a user's row LENGTH(TIPO) is 1, which makes the number -9223372036854775808. That has no
  // positive counterpart in 64 bits, so ABS fails. Group rows take the ELSE branch and stay
  // readable.
  exec("CREATE VIEW NUD AS SELECT TIPO, SUJETO, PROCESO, "
       "CASE WHEN TIPO = 'U' THEN ABS(CAST(-9223372036854775807 AS BIGINT) - LENGTH(TIPO)) ELSE A_ADI END AS A_ADI, "
       "A_MOD, A_BOR, A_VERONLY FROM NUD_DATA");
  // The group has every right, so falling through to it would give 1 here.
  EXPECT_EQ(nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI").allowed, 0);
  EXPECT_EQ(published(), kNone);
}

TEST_P(RightsCheck, FailedUserReadRefuses) {
  grant(Holder::User, "ana", "*", kAll);
  // Here the user cannot be looked up at all, although the rows with the rights are still in
  // place.
  exec("DROP TABLE NUS");
  EXPECT_EQ(nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI").allowed, 0);
}

TEST_P(RightsCheck, GrantReplacesAndRevokeFallsBackToTheNextRow) {
  grant(Holder::User, "ana", "Velt1:BrwMVI", kInsertOnly);
  grant(Holder::User, "ana", "Velt1:BrwMVI", kDeleteOnly);
  grant(Holder::Group, "VEN", "*", kViewOnly);
  // The second grant took the place of the first; the rights are not added together.
  EXPECT_EQ(nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI").rights, kDeleteOnly);

  ASSERT_TRUE(nuv40::revokeRights(Holder::User, "ana", "Velt1:BrwMVI").ok());
  EXPECT_EQ(nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI").rights, kViewOnly);
  ASSERT_TRUE(nuv40::revokeRights(Holder::Group, "VEN", "*").ok());
  EXPECT_EQ(nuv40::O_VERIFI("ana", "VELT1", "Velt1:BrwMVI").allowed, 0);
  // Revoking a row that is already gone counts as success.
  EXPECT_TRUE(nuv40::revokeRights(Holder::Group, "VEN", "*").ok());
}

TEST_P(RightsCheck, NamesWithQuotesAreValuesNotSql) {
  // Pasted into a statement, this name would close its quotes and make the condition true for any
  // row.
  const std::string odd = "o'neil' OR '1'='1";
  ASSERT_TRUE(nuv40::addUser(odd, "VEN").ok());
  grant(Holder::User, odd, "*", kViewOnly);
  EXPECT_EQ(nuv40::O_VERIFI(odd, "VELT1", "Velt1:BrwMVI").rights, kViewOnly);
  // No user has this name, so it is refused; read as SQL it would have matched.
  EXPECT_EQ(nuv40::O_VERIFI("x' OR '1'='1", "VELT1", "Velt1:BrwMVI").allowed, 0);
}

VELT1_ON_BOTH_ENGINES(RightsCheck);

}  // namespace
}  // namespace velt1::test
