// The page count per user, procedure and day, and the users' mail addresses,
// on both engines.
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "components/qb40/tables.h"
#include "interfaces/nuv40_output.h"
#include "platform/core/date_time.h"
#include "platform/db/migrate.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// The clock is fixed to a chosen day, reports are counted through the same globals and calls a
// real report uses, and counts() reads the table back to compare.
class PageCount : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    onDay(27);
  }
  void TearDown() override {
    // Without this the fixed day would carry over into later tests.
    setWallTimeSource({});
    DatabaseTest::TearDown();
  }

  static void onDay(int day) {
    setWallTimeSource([day] { return WallTime{{2026, 12, day}, {10, 0, 0, 0}}; });
  }

  // A finished report of `pages` pages, as the report frame counts it.
  static void printReport(const std::string& user, const std::string& procedure, int pages) {
    // CONTEOPAGINAS is not told the user or the procedure; it takes them from these globals.
    NUV::USUARIO.set(user);
    NUV::PROCESO.set(procedure);
    for (int page = 1; page <= pages; ++page) {
      // Called once per page with the total as well. A report of 3 pages must still add 3, not 3
      // for each call.
      nuv40::CONTEOPAGINAS("/tmp/pagina" + std::to_string(page) + ".wmf", pages, page);
    }
  }

  struct Count {
    std::string user;
    std::string procedure;
    int day;
    int pages;
    friend bool operator==(const Count&, const Count&) = default;
  };

  std::vector<Count> counts() {
    std::vector<Count> found;
    // The order is fixed so that the rows can be compared with a list, whatever order the engine
    // stores them in.
    auto rows = conn_->query("SELECT USUARIO, PROCESO, FECHA, PAGINAS FROM NCP ORDER BY FECHA, USUARIO, PROCESO");
    while (rows->next()) {
      found.push_back({rows->text(0), rows->text(1), dayOf(rows->date(2)), static_cast<int>(rows->integer(3))});
    }
    // The loop also ends when a read fails, so a short list is trusted only after this check.
    EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
    return found;
  }
};

TEST_P(PageCount, PagesAddUpPerUserProcedureAndDay) {
  printReport("ana", "Velt1:RptMVI", 3);
  EXPECT_EQ(counts(), (std::vector<Count>{{"ana", "Velt1:RptMVI", 27, 3}}));

  printReport("ana", "Velt1:RptMVI", 2);
  printReport("ana", "Velt1:RptBalance", 1);
  printReport("luis", "Velt1:RptMVI", 4);
  onDay(28);
  printReport("ana", "Velt1:RptMVI", 1);
  // The two reports of "ana" on day 27 add up to 3 + 2 = 5 in one row, while another procedure,
  // user or day gets its own.
  EXPECT_EQ(counts(), (std::vector<Count>{{"ana", "Velt1:RptBalance", 27, 1},
                                          {"ana", "Velt1:RptMVI", 27, 5},
                                          {"luis", "Velt1:RptMVI", 27, 4},
                                          {"ana", "Velt1:RptMVI", 28, 1}}));
}

TEST_P(PageCount, ACountThatCannotBeWrittenDoesNotStopTheReport) {
  // Takes the table away so that the write behind each page fails.
  exec("DROP TABLE NCP");
  printReport("ana", "Velt1:RptMVI", 2);  // nothing to check but that it returns
  SUCCEED();
}

using UserMail = PageCount;

TEST_P(UserMail, UsersKeepAMailAddress) {
  ASSERT_TRUE(nuv40::addUser("ana", "VEN").ok());
  EXPECT_EQ(nuv40::userMail("ana"), "");
  // The blanks around the address are removed before it is checked and stored.
  ASSERT_TRUE(nuv40::setUserMail("ana", " ana@empresa.com.co ").ok());
  EXPECT_EQ(nuv40::userMail("ana"), "ana@empresa.com.co");
  // An unknown user reads the same as one without an address.
  EXPECT_EQ(nuv40::userMail("luis"), "");

  // One address holds a line break followed by "Bcc:", which would add a header line if it reached
  // the mail.
  for (const char* bad : {"ana", "ana@", "@empresa.co", "ana @empresa.co", "a@b@c", "ana@empresa.co\r\nBcc: x@y",
                          "<ana@empresa.co>", "\"ana\"@empresa.co"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(nuv40::isMailAddress(bad));
    EXPECT_FALSE(nuv40::setUserMail("ana", bad).ok());
  }
  EXPECT_FALSE(nuv40::setUserMail("ana", std::string(95, 'a') + "@b.com").ok());  // longer than the column
  // None of the refused values has touched the address stored earlier.
  EXPECT_EQ(nuv40::userMail("ana"), "ana@empresa.com.co");
  // There is no such user, and setting an address does not create one.
  EXPECT_FALSE(nuv40::setUserMail("luis", "luis@empresa.co").ok());
  // Empty is accepted, as the way to remove an address.
  ASSERT_TRUE(nuv40::setUserMail("ana", "").ok());
  EXPECT_EQ(nuv40::userMail("ana"), "");
}

// A database made before users had a mail address gets the column on upgrade.
TEST_P(UserMail, AnUpgradeGivesOlderUserTablesTheMailColumn) {
  exec("DROP TABLE NUS");
  exec("CREATE TABLE NUS (USUARIO VARCHAR(30) NOT NULL DEFAULT '', GRUPO VARCHAR(4) NOT NULL DEFAULT '', "
       "CLAVE VARCHAR(255) NOT NULL DEFAULT '', ACTIVO INTEGER NOT NULL DEFAULT 0)");
  // A row from before the upgrade, to show that existing users are kept and can be given an
  // address.
  exec("INSERT INTO NUS (USUARIO, GRUPO, CLAVE, ACTIVO) VALUES ('ana', 'VEN', '', 1)");
  const auto report = db::upgradeSchema(*conn_, qb40::allTables());
  ASSERT_TRUE(report.error.ok()) << report.error.fileError;
  ASSERT_TRUE(nuv40::setUserMail("ana", "ana@empresa.co").ok());
  EXPECT_EQ(nuv40::userMail("ana"), "ana@empresa.co");
}

VELT1_ON_BOTH_ENGINES(PageCount);
VELT1_ON_BOTH_ENGINES(UserMail);

}  // namespace
}  // namespace velt1::test
