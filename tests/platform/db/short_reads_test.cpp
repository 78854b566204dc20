// Short reads come back whole (on PostgreSQL several in one round trip) and
// see the writes held for the next statement; a held write that fails fails
// its level's commit and leaves nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/connection_test.h"

namespace velt1::test {
namespace {

using std::chrono::milliseconds;

// Each test starts from a table T holding the one row (1, 10), so totals() begins at sum 10 and
// count 1, and every expected pair below is that plus the writes that should have survived.
// insert() runs at once, while holdInsert() may wait for the next statement or commit, which is
// where its failure can then show.
class ShortReads : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(conn_->execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, VAL INTEGER)").ok());
    ASSERT_TRUE(insert(1, 10).ok());
  }

  db::DbError insert(std::int64_t id, std::int64_t val) {
    const std::vector<db::Value> params{id, val};
    return conn_->execute("INSERT INTO T (ID, VAL) VALUES ($1, $2)", params);
  }

  db::DbError holdInsert(std::int64_t id, std::int64_t val) {
    const std::vector<db::Value> params{id, val};
    return conn_->executeDeferred("INSERT INTO T (ID, VAL) VALUES ($1, $2)", params);
  }

  // The sum of VAL and the count of rows, read anew.
  std::pair<std::int64_t, std::int64_t> totals() {
    // SUM over no rows is NULL; COALESCE turns it into 0.
    auto rows = conn_->read("SELECT COALESCE(SUM(VAL), 0), COUNT(*) FROM T");
    EXPECT_TRUE(rows->next()) << rows->error().fileError;
    return {rows->integer(0), rows->integer(1)};
  }
};

TEST_P(ShortReads, SeveralReadsComeTogetherAndSeeTheHeldWrite) {
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(holdInsert(2, 20).ok());
  const std::vector<db::Value> two{std::int64_t{2}};
  // No row has this ID: the read must come back empty and without an error, which tells it apart
  // from a failed one.
  const std::vector<db::Value> none{std::int64_t{99}};
  const db::Read reads[] = {{"SELECT VAL FROM T WHERE ID = $1", two},
                            {"SELECT VAL FROM T WHERE ID = $1", none},
                            {"SELECT ID FROM T ORDER BY ID", {}}};
  // Taken after the insert was held, so the single round trip expected on PostgreSQL covers that
  // write as well as the three reads.
  const db::Traffic before = conn_->traffic();
  auto rows = conn_->read(reads);
  const db::Traffic after = conn_->traffic();
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_TRUE(rows[0]->next());
  EXPECT_EQ(rows[0]->integer(0), 20) << "the held write is seen";
  EXPECT_FALSE(rows[0]->next());
  EXPECT_FALSE(rows[1]->next());
  EXPECT_TRUE(rows[1]->error().ok());
  std::vector<std::int64_t> ids;
  while (rows[2]->next()) ids.push_back(rows[2]->integer(0));
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2}));
  if (engine() == Engine::Postgres) {
    EXPECT_EQ(after.roundTrips - before.roundTrips, 1u);
  }
  ASSERT_TRUE(conn_->commit().ok());
  // 10 from the first row and 20 from the held one.
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{30}, std::int64_t{2}));
}

TEST_P(ShortReads, AHeldWriteThatFailsFailsItsLevelAndLeavesNothing) {
  // Outermost level: the commit fails and the transaction is gone.
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  // A valid write in the same transaction, which must vanish along with the failing one.
  ASSERT_TRUE(insert(3, 30).ok());
  const db::DbError taken = holdInsert(1, 5);  // on SQLite it fails at once
  EXPECT_EQ(taken.ok(), engine() == Engine::Postgres);
  // ID 1 is taken. Where the write was held, the commit must report the failure; where it ran at
  // once, `taken` already carries it and no commit is tried.
  EXPECT_FALSE((taken.ok() ? conn_->commit() : taken).ok());
  // Without a commit the level is still open and has to be rolled back here; after the failed
  // outermost commit there may be none left.
  if (conn_->transactionDepth() > 0) conn_->rollback();
  EXPECT_EQ(conn_->transactionDepth(), 0);
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{10}, std::int64_t{1}));

  // Inner level: its commit fails, its rollback leaves the outer one usable.
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(4, 40).ok());
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  // This held write is valid, but it belongs to the failing level and must be dropped with it.
  ASSERT_TRUE(holdInsert(5, 50).ok());
  const db::DbError held = holdInsert(1, 5);
  const db::DbError inner = held.ok() ? conn_->commit() : held;
  EXPECT_FALSE(inner.ok());
  // A failed inner commit doesn't close its level: the depth stays 2 until the caller rolls back.
  ASSERT_EQ(conn_->transactionDepth(), 2);
  ASSERT_TRUE(conn_->rollback().ok());
  ASSERT_TRUE(conn_->commit().ok());
  // The outer level keeps its own insert: 10 + 40 in two rows.
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{50}, std::int64_t{2}));
}

TEST_P(ShortReads, ARolledBackLevelDropsItsHeldWrites) {
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  // Still held when its level is rolled back, so it must not be sent with the outer level's later
  // statements.
  ASSERT_TRUE(holdInsert(6, 60).ok());
  ASSERT_TRUE(conn_->rollback().ok());
  ASSERT_TRUE(holdInsert(7, 70).ok());
  ASSERT_TRUE(conn_->commit().ok());
  // 10 + 70; the 60 is gone.
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{80}, std::int64_t{2}));
}

TEST_P(ShortReads, AFailedReadIsAnsweredAndItsLevelRollsBack) {
  auto failed = conn_->read("SELECT NOPE FROM T");
  EXPECT_FALSE(failed->next());
  EXPECT_FALSE(failed->error().ok());
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{10}, std::int64_t{1})) << "outside a transaction nothing stays";

  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(8, 80).ok());
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  // On PostgreSQL an error blocks the transaction until a rollback, so the inner level's rollback
  // is what lets the outer commit keep ID 8.
  EXPECT_FALSE(conn_->read("SELECT NOPE FROM T")->error().ok());
  ASSERT_TRUE(conn_->rollback().ok());
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{90}, std::int64_t{2}));
}

TEST_P(ShortReads, ANestedLevelOpensWithItsFirstStatement) {
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  // Counted from after the outer begin, so its cost is left out.
  const db::Traffic start = conn_->traffic();
  // A level opened and closed with no statement in it must cost no round trip.
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(conn_->rollback().ok());
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(insert(9, 90).ok());
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  ASSERT_TRUE(holdInsert(10, 100).ok());
  // The innermost commit sends the held insert, which then belongs to the level above.
  ASSERT_TRUE(conn_->commit().ok());
  // 10 + 90 + 100: the open transaction sees both inserts, and the rollback that follows removes
  // them together.
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{200}, std::int64_t{3}));
  ASSERT_TRUE(conn_->rollback().ok());
  if (engine() == Engine::Postgres) {
    EXPECT_EQ(conn_->traffic().roundTrips - start.roundTrips, 4u)
        << "the insert, the inner commit, the read and the rollback";
  }
  EXPECT_EQ(conn_->transactionDepth(), 1);
  ASSERT_TRUE(conn_->commit().ok());
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{10}, std::int64_t{1}));
}

// A write with a read sent after it: the read sees the write, both in one
// round trip on PostgreSQL; a failed write answers its own failure and no
// read, and the transaction goes on.
TEST_P(ShortReads, AWriteCarriesAReadThatSeesIt) {
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  const std::vector<db::Value> one{std::int64_t{1}};
  // With the one row changed from 10 to 15, a sum of 15 shows that the read ran after the update.
  const db::Read sum{"SELECT SUM(VAL) FROM T", {}};
  std::unique_ptr<db::Rows> after;
  const db::Traffic before = conn_->traffic();
  ASSERT_TRUE(conn_->executeThenRead("UPDATE T SET VAL = 15 WHERE ID = $1", one, sum, after).ok());
  if (engine() == Engine::Postgres) {
    EXPECT_EQ(conn_->traffic().roundTrips - before.roundTrips, 1u);
    ASSERT_NE(after, nullptr);
    ASSERT_TRUE(after->next()) << after->error().fileError;
    EXPECT_EQ(after->integer(0), 15);
  } else {
    EXPECT_EQ(after, nullptr) << "the caller reads by itself";
  }
  // ID 1 exists, so this insert is refused.
  const std::vector<db::Value> twice{std::int64_t{1}, std::int64_t{5}};
  const db::DbError refused = conn_->executeThenRead("INSERT INTO T (ID, VAL) VALUES ($1, $2)", twice, sum, after);
  EXPECT_FALSE(refused.ok());
  // On PostgreSQL `after` still held the previous answer; a refused write must clear it, so no old
  // rows are taken for new ones.
  EXPECT_EQ(after, nullptr);
  // Works only if the refused insert did not leave the transaction blocked.
  ASSERT_TRUE(insert(2, 20).ok());
  ASSERT_TRUE(conn_->commit().ok());
  // 15 from the update and 20 from the last insert.
  EXPECT_EQ(totals(), std::make_pair(std::int64_t{35}, std::int64_t{2}));
}

VELT1_ON_BOTH_ENGINES(ShortReads);

}  // namespace
}  // namespace velt1::test
