// Reading a large query while other statements run on the same connection:
// every row comes, in order, and rows are fetched a batch at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/connection_test.h"

namespace velt1::test {
namespace {

using std::chrono::milliseconds;

constexpr int kNames = 10;

class Cursor : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(conn_->execute("CREATE TABLE BIG (ID INTEGER PRIMARY KEY, VAL INTEGER)").ok());
    ASSERT_TRUE(conn_->execute("CREATE TABLE NAMES (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))").ok());
    for (int i = 0; i < kNames; ++i) {
      const std::vector<db::Value> params = {std::int64_t{i}, nameOf(i)};
      ASSERT_TRUE(conn_->execute("INSERT INTO NAMES (ID, NAME) VALUES ($1, $2)", params).ok());
    }
  }

  static std::string nameOf(std::int64_t id) { return "nombre " + std::to_string(id % kNames); }

  // rows rows of BIG in one transaction, several hundred to a statement.
  void fillBig(int rows) {
    constexpr int kPerStatement = 500;
    ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
    for (int first = 0; first < rows; first += kPerStatement) {
      std::string sql = "INSERT INTO BIG (ID, VAL) VALUES ";
      std::vector<db::Value> params;
      for (int id = first; id < std::min(rows, first + kPerStatement); ++id) {
        sql += params.empty() ? "" : ", ";
        sql += "($" + std::to_string(params.size() + 1) + ", $" + std::to_string(params.size() + 2) + ")";
        params.emplace_back(std::int64_t{id});
        params.emplace_back(std::int64_t{id * 3});
      }
      const db::DbError error = conn_->execute(sql, params);
      ASSERT_TRUE(error.ok()) << error.fileError;
    }
    ASSERT_TRUE(conn_->commit().ok());
  }

  std::string keyedName(std::int64_t id) {
    const std::vector<db::Value> params = {std::int64_t{id % kNames}};
    auto rows = conn_->query("SELECT NAME FROM NAMES WHERE ID = $1", params);
    return rows->next() ? rows->text(0) : "(none: " + rows->error().fileError + ")";
  }
};

TEST_P(Cursor, AllRowsComeInOrderWithKeyedReadsBetweenThem) {
  constexpr int kRows = 100000;
  fillBig(kRows);
  const std::uint64_t before = conn_->rowsFetched();
  auto rows = conn_->query("SELECT ID, VAL FROM BIG ORDER BY ID");
  ASSERT_TRUE(rows->error().ok()) << rows->error().fileError;
  ASSERT_TRUE(rows->next());
  EXPECT_LT(conn_->rowsFetched() - before, 1000u) << "the query was read whole, not a batch at a time";

  std::int64_t expected = 0;
  int mismatches = 0;
  do {
    const std::int64_t id = rows->integer(0);
    if (id != expected || rows->integer(1) != id * 3) ++mismatches;
    if (keyedName(id) != nameOf(id)) ++mismatches;
    ++expected;
  } while (rows->next() && mismatches == 0);
  EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
  EXPECT_EQ(mismatches, 0) << "at row " << expected - 1;
  EXPECT_EQ(expected, kRows);
}

TEST_P(Cursor, SurvivesFailedStatementsAndRolledBackLevelsInATransaction) {
  constexpr int kRows = 2000;  // several batches, so fetches follow the rollbacks
  fillBig(kRows);
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  auto rows = conn_->query("SELECT ID FROM BIG ORDER BY ID");
  std::int64_t expected = 0;
  while (rows->next()) {
    ASSERT_EQ(rows->integer(0), expected);
    if (expected == 100 || expected == 900) {
      EXPECT_EQ(conn_->execute("INSERT INTO NAMES (ID, NAME) VALUES (0, 'duplicate')").status, db::Status::Error);
    }
    if (expected == 1200) {
      ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
      ASSERT_TRUE(conn_->execute("DELETE FROM NAMES").ok());
      ASSERT_TRUE(conn_->rollback().ok());
    }
    ++expected;
  }
  EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
  EXPECT_EQ(expected, kRows);
  rows.reset();
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(keyedName(3), nameOf(3));
}

TEST_P(Cursor, QueriesLeftUnfinishedLeaveNothingOpen) {
  fillBig(1200);
  for (int i = 0; i < 300; ++i) {
    auto rows = conn_->query("SELECT ID FROM BIG WHERE ID >= $1 ORDER BY ID", std::vector<db::Value>{std::int64_t{i}});
    ASSERT_TRUE(rows->next());
    ASSERT_EQ(rows->integer(0), i);
    EXPECT_EQ(keyedName(i), nameOf(i));
  }
  ASSERT_TRUE(conn_->execute("DROP TABLE BIG").ok()) << "an unfinished statement would hold the table";
  if (engine() == Engine::Postgres) {
    auto open = conn_->query("SELECT COUNT(*) FROM pg_cursors");
    ASSERT_TRUE(open->next());
    EXPECT_LE(open->integer(0), 2) << "cursors left open on the server";
  }
}

TEST_P(Cursor, SameQueryOpenTwiceReadsIndependently) {
  fillBig(1200);
  const std::string sql = "SELECT ID FROM BIG WHERE ID >= $1 ORDER BY ID";
  auto outer = conn_->query(sql, std::vector<db::Value>{std::int64_t{0}});
  for (std::int64_t expected = 0; expected < 1200; ++expected) {
    ASSERT_TRUE(outer->next()) << outer->error().fileError;
    ASSERT_EQ(outer->integer(0), expected);
    if (expected % 400 == 7) {
      auto inner = conn_->query(sql, std::vector<db::Value>{std::int64_t{1190}});
      std::int64_t count = 0;
      while (inner->next()) ++count;
      EXPECT_EQ(count, 10);
    }
  }
  EXPECT_FALSE(outer->next());
  EXPECT_TRUE(outer->error().ok());
}

VELT1_ON_BOTH_ENGINES(Cursor);

}  // namespace
}  // namespace velt1::test
