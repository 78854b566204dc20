// Transactions: a failed statement is reported and the transaction goes on,
// levels nest, and tables held by another connection answer Busy after the
// timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/engines.h"

namespace velt1::test {
namespace {

using std::chrono::milliseconds;

const std::vector<std::string> kTables = {"T"};

class Transactions : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    conn_ = connect();
    ASSERT_NE(conn_, nullptr);
    ASSERT_TRUE(conn_->execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))").ok());
  }

  std::unique_ptr<db::Connection> connect() {
    db::DbError error;
    auto conn = db::Connection::open(url(), error);
    EXPECT_NE(conn, nullptr) << error.fileError;
    return conn;
  }

  db::DbError insert(int id, db::Connection* conn = nullptr) {
    const std::vector<db::Value> params = {std::int64_t{id}, "row " + std::to_string(id)};
    return (conn != nullptr ? conn : conn_.get())->execute("INSERT INTO T (ID, NAME) VALUES ($1, $2)", params);
  }

  // The ids in T, as another connection sees them (committed rows only).
  std::vector<std::int64_t> committedIds() {
    auto other = connect();
    std::vector<std::int64_t> ids;
    if (!other) return ids;
    auto rows = other->query("SELECT ID FROM T ORDER BY ID");
    while (rows->next()) ids.push_back(rows->integer(0));
    EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
    return ids;
  }

  std::unique_ptr<db::Connection> conn_;
};

TEST_P(Transactions, FailedStatementLeavesTheTransactionUsable) {
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  // The second row breaks the key: the first must not stay either.
  const db::DbError failed = conn_->execute("INSERT INTO T (ID, NAME) VALUES (10, 'a'), (10, 'b')");
  EXPECT_EQ(failed.status, db::Status::Error);
  EXPECT_EQ(failed.text, "Error de base de datos");
  EXPECT_FALSE(failed.code.empty());
  EXPECT_FALSE(failed.fileError.empty());
  EXPECT_EQ(conn_->execute("UPDATE NO_SUCH_TABLE SET X = 1").status, db::Status::Error);
  EXPECT_TRUE(insert(2).ok());
  EXPECT_EQ(conn_->transactionDepth(), 1);
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(committedIds(), std::vector<std::int64_t>{2});
}

TEST_P(Transactions, NestedRollbackKeepsTheOuterLevel) {
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(1).ok());
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  EXPECT_EQ(conn_->transactionDepth(), 2);
  ASSERT_TRUE(insert(2).ok());
  ASSERT_TRUE(conn_->rollback().ok());
  EXPECT_EQ(conn_->transactionDepth(), 1);
  ASSERT_TRUE(insert(3).ok());
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(conn_->transactionDepth(), 0);
  EXPECT_EQ(committedIds(), (std::vector<std::int64_t>{1, 3}));
}

TEST_P(Transactions, RollbackLeavesNothingOfAnyLevel) {
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(1).ok());
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(2).ok());
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_TRUE(committedIds().empty()) << "a nested commit is not a commit";
  ASSERT_TRUE(conn_->rollback().ok());
  EXPECT_TRUE(committedIds().empty());
  EXPECT_EQ(conn_->commit().status, db::Status::Error) << "no transaction is left to commit";
  ASSERT_TRUE(insert(4).ok()) << "outside transactions statements commit by themselves";
  EXPECT_EQ(committedIds(), std::vector<std::int64_t>{4});
}

TEST_P(Transactions, TablesHeldElsewhereAnswerBusyAfterTheTimeout) {
  auto holder = connect();
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->begin(kTables, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(1, holder.get()).ok());

  const auto start = std::chrono::steady_clock::now();
  const db::DbError busy = conn_->begin(kTables, milliseconds(1000));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(busy.status, db::Status::Busy) << busy.code << " " << busy.fileError;
  EXPECT_GE(elapsed, milliseconds(900));
  EXPECT_EQ(conn_->transactionDepth(), 0);

  // Nothing of the refused begin is left behind: once the holder is done the
  // same connection begins and writes.
  ASSERT_TRUE(holder->commit().ok());
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(2).ok());
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(committedIds(), (std::vector<std::int64_t>{1, 2}));
}

TEST_P(Transactions, TableNamesCarryNoSql) {
  const std::vector<std::string> tables = {"T IN ACCESS SHARE MODE; DROP TABLE T; --"};
  EXPECT_EQ(conn_->begin(tables, milliseconds(1000)).status, db::Status::Error);
  EXPECT_EQ(conn_->transactionDepth(), 0);
  EXPECT_TRUE(insert(1).ok()) << "table T is still there";
}

VELT1_ON_BOTH_ENGINES(Transactions);

}  // namespace
}  // namespace velt1::test
