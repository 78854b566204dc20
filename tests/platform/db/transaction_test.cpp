// Transactions: a failed statement is reported and the transaction goes on,
// levels nest, and tables held by another connection answer Busy after the
// timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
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
  ASSERT_TRUE(holder->lockTables(kTables).ok());
  ASSERT_TRUE(insert(1, holder.get()).ok());

  // SQLite refuses the begin (one writer per file); PostgreSQL begins and
  // refuses the first write into the table held whole.
  const auto start = std::chrono::steady_clock::now();
  db::DbError busy = conn_->begin(kTables, milliseconds(1000));
  if (busy.ok()) busy = insert(2);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(busy.status, db::Status::Busy) << busy.code << " " << busy.fileError;
  EXPECT_GE(elapsed, milliseconds(900));
  if (conn_->transactionDepth() > 0) {
    ASSERT_TRUE(conn_->rollback().ok());
  }

  // Nothing of the refused begin is left behind: once the holder is done the
  // same connection begins and writes.
  ASSERT_TRUE(holder->commit().ok());
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(2).ok());
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(committedIds(), (std::vector<std::int64_t>{1, 2}));
}

// PostgreSQL: a transaction over named tables locks only what it touches.
// Writers of other rows and other keys go on at once; one that needs a key
// or a row held elsewhere waits the timeout and answers Busy, its
// transaction still usable.
TEST_P(Transactions, OnPostgresOnlyTheRowsAndKeysTouchedAreHeld) {
  if (engine() == Engine::Sqlite) GTEST_SKIP() << "SQLite holds the whole file from the begin";
  auto holder = connect();
  ASSERT_NE(holder, nullptr);
  const std::vector<std::string> held{"combination A"};
  const std::vector<std::string> free{"combination B"};
  ASSERT_TRUE(holder->begin(kTables, milliseconds(1000)).ok());
  ASSERT_TRUE(holder->lockKeys("SAI", held).ok());
  ASSERT_TRUE(insert(1, holder.get()).ok());

  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(insert(2).ok());
  EXPECT_TRUE(conn_->lockKeys("SAI", free).ok());
  EXPECT_TRUE(conn_->lockKeys("MVM", held).ok()) << "a key of another table is another key";
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(900));

  start = std::chrono::steady_clock::now();
  const db::DbError key = conn_->lockKeys("SAI", held);
  EXPECT_EQ(key.status, db::Status::Busy) << key.code << " " << key.fileError;
  const db::DbError row = insert(1);
  EXPECT_NE(row.status, db::Status::Ok);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(1800));

  ASSERT_TRUE(insert(3).ok()) << "the refused locks left the transaction usable";
  ASSERT_TRUE(conn_->commit().ok());
  ASSERT_TRUE(holder->commit().ok());
  EXPECT_EQ(committedIds(), (std::vector<std::int64_t>{1, 2, 3}));
}

// Several keys locked with reads are each held to the transaction's end.
TEST_P(Transactions, OnPostgresEveryKeyLockedWithReadsIsHeld) {
  if (engine() == Engine::Sqlite) GTEST_SKIP() << "SQLite holds the whole file from the begin";
  const std::vector<std::string> keys{"held together A", "held together B", "held together C"};
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  const db::Read reads[] = {{"SELECT COUNT(*) FROM T", {}}};
  db::DbError locked;
  auto rows = conn_->lockAndRead("SAI", keys, reads, locked);
  ASSERT_TRUE(locked.ok()) << locked.fileError;
  rows.clear();
  auto other = connect();
  ASSERT_NE(other, nullptr);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(other->begin(kTables, milliseconds(100)).ok());
    EXPECT_EQ(other->lockKeys("SAI", std::vector<std::string>{key}).status, db::Status::Busy);
    ASSERT_TRUE(other->rollback().ok());
  }
  ASSERT_TRUE(conn_->commit().ok());
  ASSERT_TRUE(other->begin(kTables, milliseconds(100)).ok());
  EXPECT_TRUE(other->lockKeys("SAI", keys).ok());
  ASSERT_TRUE(other->commit().ok());
}

// PostgreSQL: a transaction opens with its first statement, in the same round
// trip and under its own timeout, not the session's; one that sent nothing
// ends without a word to the server.
TEST_P(Transactions, OnPostgresATransactionOpensWithItsFirstStatement) {
  if (engine() == Engine::Sqlite) GTEST_SKIP() << "SQLite takes the file's write lock at the begin";
  auto holder = connect();
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->begin(kTables, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(1, holder.get()).ok());

  ASSERT_TRUE(conn_->begin(kTables, milliseconds(300)).ok());
  const auto start = std::chrono::steady_clock::now();
  const db::DbError busy = insert(1);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(busy.status, db::Status::Busy) << busy.code << " " << busy.fileError;
  EXPECT_GE(waited, milliseconds(250));
  EXPECT_LT(waited, milliseconds(2500)) << "the transaction's timeout, not the session's";
  ASSERT_TRUE(insert(2).ok()) << "the refused insert left the transaction usable";
  ASSERT_TRUE(conn_->commit().ok());
  ASSERT_TRUE(holder->commit().ok());

  db::Traffic before = conn_->traffic();
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(300)).ok());
  ASSERT_TRUE(insert(4).ok());
  EXPECT_EQ(conn_->traffic().roundTrips - before.roundTrips, 1u) << "the begin went with the insert";
  ASSERT_TRUE(conn_->commit().ok());

  before = conn_->traffic();
  for (const bool commit : {true, false}) {
    ASSERT_TRUE(conn_->begin(kTables, milliseconds(300)).ok());
    ASSERT_TRUE(conn_->begin(kTables, milliseconds(300)).ok());
    ASSERT_TRUE(conn_->rollback().ok());
    ASSERT_TRUE((commit ? conn_->commit() : conn_->rollback()).ok());
    EXPECT_EQ(conn_->transactionDepth(), 0);
  }
  EXPECT_EQ(conn_->traffic().roundTrips, before.roundTrips) << "nothing was sent";
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(300)).ok());
  ASSERT_TRUE(insert(3).ok());
  ASSERT_TRUE(conn_->rollback().ok());
  EXPECT_EQ(committedIds(), (std::vector<std::int64_t>{1, 2, 4}));
}

// Keys locked together with reads: the reads see the transaction's own
// writes once the locks are granted; on PostgreSQL a key held elsewhere
// answers Busy for the locks and for every read, and rolling back the
// level that asked leaves the transaction usable.
TEST_P(Transactions, KeysLockedWithReadsAnswerTheLocksApart) {
  // Keys of their own: advisory locks are shared by every test on the server.
  const std::vector<std::string> held{"read with A"};
  const std::vector<std::string> free{"read with B"};
  std::unique_ptr<db::Connection> holder;
  if (engine() == Engine::Postgres) {
    holder = connect();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->begin(kTables, milliseconds(1000)).ok());
    ASSERT_TRUE(holder->lockKeys("SAI", held).ok());
  }
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(300)).ok());
  ASSERT_TRUE(insert(1).ok());
  const db::Read reads[] = {{"SELECT COUNT(*) FROM T", {}}, {"SELECT MAX(ID) FROM T", {}}};
  db::DbError locked;
  if (holder) {
    ASSERT_TRUE(conn_->begin(kTables, milliseconds(300)).ok());
    auto refused = conn_->lockAndRead("SAI", held, reads, locked);
    EXPECT_EQ(locked.status, db::Status::Busy) << locked.code << " " << locked.fileError;
    ASSERT_EQ(refused.size(), 2U);
    for (const auto& rows : refused) {
      EXPECT_FALSE(rows->next());
      EXPECT_EQ(rows->error().status, db::Status::Busy);
    }
    ASSERT_TRUE(conn_->rollback().ok());
  }
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(300)).ok());
  auto rows = conn_->lockAndRead("SAI", free, reads, locked);
  EXPECT_TRUE(locked.ok()) << locked.fileError;
  ASSERT_EQ(rows.size(), 2U);
  ASSERT_TRUE(rows[0]->next());
  EXPECT_EQ(rows[0]->integer(0), 1);
  ASSERT_TRUE(rows[1]->next());
  EXPECT_EQ(rows[1]->integer(0), 1);
  rows.clear();
  ASSERT_TRUE(insert(2).ok()) << "the level is usable after the refused locks";
  ASSERT_TRUE(conn_->commit().ok());
  ASSERT_TRUE(conn_->commit().ok());
  if (holder) {
    ASSERT_TRUE(holder->commit().ok());
  }
  EXPECT_EQ(committedIds(), (std::vector<std::int64_t>{1, 2}));
}

// Two transactions that take each other's keys in turn: the engine gives
// one up, and it answers Busy like any lock not granted.
TEST_P(Transactions, OnPostgresADeadlockAnswersBusy) {
  if (engine() == Engine::Sqlite) GTEST_SKIP() << "SQLite holds the whole file from the begin";
  auto other = connect();
  ASSERT_NE(other, nullptr);
  const std::vector<std::string> first{"one"}, second{"two"};
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(5000)).ok());
  ASSERT_TRUE(other->begin(kTables, milliseconds(5000)).ok());
  ASSERT_TRUE(conn_->lockKeys("SAI", first).ok());
  ASSERT_TRUE(other->lockKeys("SAI", second).ok());
  db::DbError crossed;
  std::thread waiting([&] {
    crossed = other->lockKeys("SAI", first);
    if (!crossed.ok()) other->rollback();
  });
  std::this_thread::sleep_for(milliseconds(200));
  const db::DbError mine = conn_->lockKeys("SAI", second);
  if (!mine.ok()) conn_->rollback();
  waiting.join();
  const db::DbError& refused = mine.ok() ? crossed : mine;
  EXPECT_EQ(refused.status, db::Status::Busy) << refused.code << " " << refused.fileError;
  EXPECT_TRUE(mine.ok() || crossed.ok()) << "one of the two goes on";
  for (db::Connection* conn : {conn_.get(), other.get()}) {
    if (conn->transactionDepth() > 0) {
      EXPECT_TRUE(conn->commit().ok());
    }
  }
}

// A read left open outside a transaction holds a snapshot; a transaction
// begun then still waits for the writer's lock instead of failing at once,
// and the open read keeps its rows.
TEST_P(Transactions, AnOpenReadNeitherBlocksNorLosesItsRows) {
  for (int id = 1; id <= 3; ++id) ASSERT_TRUE(insert(id).ok());
  auto reading = conn_->query("SELECT ID FROM T ORDER BY ID");
  ASSERT_TRUE(reading->next());
  EXPECT_EQ(reading->integer(0), 1);

  auto other = connect();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->begin(kTables, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(10, other.get()).ok());
  std::thread release([&other] {
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(other->commit().ok());
  });
  const db::DbError begun = conn_->begin(kTables, milliseconds(3000));
  release.join();
  ASSERT_TRUE(begun.ok()) << begun.code << " " << begun.fileError;
  ASSERT_TRUE(insert(4).ok());
  ASSERT_TRUE(conn_->commit().ok());

  std::vector<std::int64_t> rest{reading->integer(0)};
  while (reading->next()) rest.push_back(reading->integer(0));
  EXPECT_TRUE(reading->error().ok()) << reading->error().fileError;
  EXPECT_EQ(rest, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(committedIds(), (std::vector<std::int64_t>{1, 2, 3, 4, 10}));
}

// A run that stops at its first failed write: its writes go without a
// savepoint of their own (one statement each on PostgreSQL), a failed one
// spoils its level up to the innermost one, and the rollback leaves nothing
// of it; outside the marked levels a failed write is undone alone again.
TEST_P(Transactions, AnAllOrNothingRunsWritesSpoilTheirLevel) {
  {
    db::Transaction run(*conn_, kTables, milliseconds(1000));
    ASSERT_TRUE(run.active());
    run.allOrNothing();
    ASSERT_TRUE(insert(1).ok());
    const db::Traffic before = conn_->traffic();
    ASSERT_TRUE(insert(7).ok());
    if (engine() == Engine::Postgres) {
      EXPECT_EQ(conn_->traffic().statements - before.statements, 1u) << "the prepared insert alone";
    }
    auto returned = conn_->query("INSERT INTO T (ID, NAME) VALUES (8, 'ocho') RETURNING ID");
    ASSERT_TRUE(returned->next()) << returned->error().fileError;
    EXPECT_EQ(returned->integer(0), 8);
    returned.reset();

    // A nested level inherits the mark; rolled back, it leaves the run usable.
    ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
    ASSERT_TRUE(insert(2).ok());
    EXPECT_FALSE(conn_->query("INSERT INTO T (ID) VALUES (1) RETURNING ID")->error().ok());
    if (engine() == Engine::Postgres) {
      EXPECT_FALSE(insert(3).ok()) << "the spoilt level takes nothing more";
    }
    ASSERT_TRUE(conn_->rollback().ok());
    ASSERT_TRUE(insert(4).ok());

    EXPECT_FALSE(insert(4).ok());
    run.rollback();
  }
  EXPECT_TRUE(committedIds().empty());

  // The mark ends with its level: a nested all-or-nothing level leaves the
  // outer one as it was.
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  ASSERT_TRUE(conn_->begin(kTables, milliseconds(1000)).ok());
  conn_->writesSpoilLevel();
  ASSERT_TRUE(insert(5).ok());
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_FALSE(insert(5).ok());
  ASSERT_TRUE(insert(6).ok()) << "the failed write was undone alone";
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(committedIds(), (std::vector<std::int64_t>{5, 6}));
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
