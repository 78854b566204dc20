// Consecutive numbers of a series under concurrent users, on both engines.
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "components/qb40/globals.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Draws numbers with OGENGCSS and compares them with the last number stored in the series' GCSS
// row. The series depends on the prefix and on the company in GLO::CIAUSR, which the fixture sets
// to EMP1 and puts back afterwards. The tests cover separate companies, exhausted series, the
// caller's transactions and two threads drawing at once.
class ConsecutiveNumbers : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    savedCompany_ = GLO::CIAUSR.get();
    GLO::CIAUSR.set("EMP1");
    series("EMP1", "MVM", 100, 0);
    series("EMP2", "MVM", 500, 0);
    // Two numbers are left here, 9 and 10. The limit of 0 on the MVM series does not stop them
    // from passing 100.
    series("EMP1", "CTZ", 8, 10);
  }
  void TearDown() override {
    GLO::CIAUSR.set(savedCompany_);
    DatabaseTest::TearDown();
  }

  void series(const std::string& company, const std::string& prefix, int last, int limit) {
    const std::vector<db::Value> row{company, prefix, std::int64_t{last}, std::int64_t{limit}};
    const db::DbError error =
        conn_->execute("INSERT INTO GCSS (COMPANIA, PREFIJO, CONSECUTIVO, LIMITE) VALUES ($1, $2, $3, $4)", row);
    ASSERT_TRUE(error.ok()) << error.fileError;
  }
  std::int64_t last(const std::string& company, const std::string& prefix) {
    const std::vector<db::Value> key{company, prefix};
    auto rows = conn_->query("SELECT CONSECUTIVO FROM GCSS WHERE COMPANIA = $1 AND PREFIJO = $2", key);
    // -1 stands for a missing row, which no seeded series holds.
    return rows->next() ? rows->integer(0) : -1;
  }

  Text<20> savedCompany_;
};

TEST_P(ConsecutiveNumbers, NumbersFollowTheSeriesOfTheUsersCompany) {
  EXPECT_EQ(drom::OGENGCSS("MVM", "1", ""), "101");
  // Trailing blanks in the prefix lead to the same series, so the count goes on.
  EXPECT_EQ(drom::OGENGCSS("MVM  ", "1", ""), "102");
  EXPECT_EQ(last("EMP1", "MVM"), 102);
  EXPECT_EQ(last("EMP2", "MVM"), 500);
  GLO::CIAUSR.set("EMP2");
  EXPECT_EQ(drom::OGENGCSS("MVM", "1", ""), "501");
}

TEST_P(ConsecutiveNumbers, UnconfiguredOrExhaustedSeriesGivesEmpty) {
  EXPECT_EQ(drom::OGENGCSS("PAF", "1", ""), "");
  EXPECT_EQ(drom::OGENGCSS("", "1", ""), "");
  EXPECT_EQ(drom::OGENGCSS("CTZ", "1", ""), "9");
  EXPECT_EQ(drom::OGENGCSS("CTZ", "1", ""), "10");
  EXPECT_EQ(drom::OGENGCSS("CTZ", "1", ""), "");
  EXPECT_EQ(last("EMP1", "CTZ"), 10);
  // The refused draws must not leave a transaction open either.
  EXPECT_EQ(conn_->transactionDepth(), 0);
}

TEST_P(ConsecutiveNumbers, InsideTheCallersTransactionARollbackGivesTheNumberBack) {
  ASSERT_TRUE(conn_->begin({}, std::chrono::seconds(1)).ok());
  EXPECT_EQ(drom::OGENGCSS("MVM", "1", ""), "101");
  EXPECT_EQ(drom::OGENGCSS("MVM", "1", ""), "102");
  // Drawing neither commits nor closes the caller's transaction, which is why the rollback can
  // take both numbers back.
  EXPECT_EQ(conn_->transactionDepth(), 1);
  ASSERT_TRUE(conn_->rollback().ok());
  EXPECT_EQ(last("EMP1", "MVM"), 100);
  EXPECT_EQ(drom::OGENGCSS("MVM", "1", ""), "101");

  ASSERT_TRUE(conn_->begin({}, std::chrono::seconds(1)).ok());
  EXPECT_EQ(drom::OGENGCSS("MVM", "1", ""), "102");
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(last("EMP1", "MVM"), 102);
}

TEST_P(ConsecutiveNumbers, TwoUsersDrawingAtOnceNeverShareANumber) {
  constexpr int kDraws = 1000;
  std::vector<std::string> drawn[2];
  std::vector<std::thread> users;
  for (auto& numbers : drawn) {
    // Each thread appends to its own vector, so no lock is needed; the vectors outlive the
    // threads, which are joined below.
    users.emplace_back([&numbers] {
      for (int i = 0; i < kDraws; ++i) numbers.push_back(drom::OGENGCSS("MVM", "1", ""));
      // Closes the connection this thread drew through before the thread ends.
      db::closeThreadConnection();
    });
  }
  for (std::thread& user : users) user.join();

  std::set<std::string> distinct;
  for (const auto& numbers : drawn) {
    for (const std::string& number : numbers) {
      EXPECT_FALSE(number.empty());
      distinct.insert(number);
    }
  }
  // The set drops repeats, so 2000 entries mean no number was shared. The stored 2100 then shows
  // that none was skipped.
  EXPECT_EQ(distinct.size(), 2u * kDraws);
  EXPECT_EQ(last("EMP1", "MVM"), 100 + 2 * kDraws);
}

VELT1_ON_BOTH_ENGINES(ConsecutiveNumbers);

}  // namespace
}  // namespace velt1::test
