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

// Two tables share one connection: BIG is the long read, and NAMES answers the short keyed
// statements that run between its rows. BIG starts empty, so each test chooses its size with
// fillBig().
class Cursor : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    // A skip or fatal failure in the base SetUp() returns only from that function, so it has to be
    // checked here before conn_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(conn_->execute("CREATE TABLE BIG (ID INTEGER PRIMARY KEY, VAL INTEGER)").ok());
    ASSERT_TRUE(conn_->execute("CREATE TABLE NAMES (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))").ok());
    for (int i = 0; i < kNames; ++i) {
      const std::vector<db::Value> params = {std::int64_t{i}, nameOf(i)};
      ASSERT_TRUE(conn_->execute("INSERT INTO NAMES (ID, NAME) VALUES ($1, $2)", params).ok());
    }
  }

  // Wraps the id, so any row of BIG has a matching name: 4321 gives "nombre 1". NAMES holds just
  // the ids 0 to 9.
  static std::string nameOf(std::int64_t id) { return "nombre " + std::to_string(id % kNames); }

  // rows rows of BIG in one transaction, several hundred to a statement.
  void fillBig(int rows) {
    // Each row binds two parameters, so a full statement carries 1000 of them.
    constexpr int kPerStatement = 500;
    ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
    for (int first = 0; first < rows; first += kPerStatement) {
      std::string sql = "INSERT INTO BIG (ID, VAL) VALUES ";
      std::vector<db::Value> params;
      for (int id = first; id < std::min(rows, first + kPerStatement); ++id) {
        sql += params.empty() ? "" : ", ";
        // Placeholders are numbered from the parameters already bound: the first row gets ($1,
        // $2), the second ($3, $4). The text must therefore be built before this row's values are
        // added.
        sql += "($" + std::to_string(params.size() + 1) + ", $" + std::to_string(params.size() + 2) + ")";
        params.emplace_back(std::int64_t{id});
        // VAL starts as three times ID in every row; tests rely on this to tell a misplaced or
        // altered row from a good one.
        params.emplace_back(std::int64_t{id * 3});
      }
      const db::DbError error = conn_->execute(sql, params);
      ASSERT_TRUE(error.ok()) << error.fileError;
    }
    ASSERT_TRUE(conn_->commit().ok());
  }

  // Runs a whole second query on the connection, usually while another read is open. A missing row
  // or an error comes back as a "(none: ...)" text, which can't equal any nameOf() value, so the
  // caller's comparison fails and shows the cause.
  std::string keyedName(std::int64_t id) {
    const std::vector<db::Value> params = {std::int64_t{id % kNames}};
    auto rows = conn_->query("SELECT NAME FROM NAMES WHERE ID = $1", params);
    return rows->next() ? rows->text(0) : "(none: " + rows->error().fileError + ")";
  }
};

TEST_P(Cursor, AllRowsComeInOrderWithKeyedReadsBetweenThem) {
  constexpr int kRows = 100000;
  fillBig(kRows);
  // The counter belongs to the connection and already includes earlier reads, so only the
  // difference from here on measures this query.
  const std::uint64_t before = conn_->rowsFetched();
  auto rows = conn_->query("SELECT ID, VAL FROM BIG ORDER BY ID");
  ASSERT_TRUE(rows->error().ok()) << rows->error().fileError;
  ASSERT_TRUE(rows->next());
  EXPECT_LT(conn_->rowsFetched() - before, 1000u) << "the query was read whole, not a batch at a time";

  std::int64_t expected = 0;
  int mismatches = 0;
  // The first row was already taken by the next() above, hence the test at the bottom of the loop.
  do {
    const std::int64_t id = rows->integer(0);
    if (id != expected || rows->integer(1) != id * 3) ++mismatches;
    if (keyedName(id) != nameOf(id)) ++mismatches;
    ++expected;
  } while (rows->next() && mismatches == 0);
  EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
  // expected has moved past the row just checked, so the failing one is expected - 1.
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
    // ID 0 is already in NAMES, so the primary key refuses the insert. PostgreSQL normally aborts
    // a transaction when a statement fails; here the open read and the later commit must still
    // work.
    if (expected == 100 || expected == 900) {
      EXPECT_EQ(conn_->execute("INSERT INTO NAMES (ID, NAME) VALUES (0, 'duplicate')").status, db::Status::Error);
    }
    // This begin() opens a level inside the transaction, and its rollback() must undo the DELETE
    // alone, leaving the outer transaction and the open read in place.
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
  // Had the rolled-back DELETE taken effect, this would return the "(none: ...)" text.
  EXPECT_EQ(keyedName(3), nameOf(3));
}

TEST_P(Cursor, QueriesLeftUnfinishedLeaveNothingOpen) {
  fillBig(5000);
  for (int i = 0; i < 300; ++i) {
    // Each pass reads a single row and then drops the handle at the end of the block, with
    // thousands of rows still unread.
    auto rows = conn_->query("SELECT ID FROM BIG WHERE ID >= $1 ORDER BY ID", std::vector<db::Value>{std::int64_t{i}});
    ASSERT_TRUE(rows->next());
    ASSERT_EQ(rows->integer(0), i);
    EXPECT_EQ(keyedName(i), nameOf(i));
  }
  // Left several batches in, with the next batch on its way.
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "outside one");
    if (inTransaction) {
      ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
    }
    for (const int stop : {1700, 2600}) {
      auto rows = conn_->query("SELECT ID FROM BIG ORDER BY ID");
      for (std::int64_t id = 0; id < stop; ++id) {
        ASSERT_TRUE(rows->next()) << rows->error().fileError;
        ASSERT_EQ(rows->integer(0), id);
      }
      rows.reset();
      // The first statements after an abandoned read must get their own answers, not what was
      // still arriving for that read.
      EXPECT_EQ(keyedName(stop), nameOf(stop));
      ASSERT_TRUE(conn_->execute("UPDATE BIG SET VAL = VAL + 1 WHERE ID = $1", std::vector<db::Value>{std::int64_t{stop}}).ok());
    }
    if (inTransaction) {
      ASSERT_TRUE(conn_->commit().ok());
    }
  }
  auto changed = conn_->query("SELECT COUNT(*) FROM BIG WHERE VAL <> ID * 3");
  ASSERT_TRUE(changed->next()) << changed->error().fileError;
  // Both passes update the same two rows, so the count is 2, not 4: row 1700 goes from 5100 to
  // 5102, and row 2600 from 7800 to 7802.
  EXPECT_EQ(changed->integer(0), 2);
  changed.reset();
  ASSERT_TRUE(conn_->execute("DROP TABLE BIG").ok()) << "an unfinished statement would hold the table";
  if (engine() == Engine::Postgres) {
    auto open = conn_->query("SELECT COUNT(*) FROM pg_cursors");
    ASSERT_TRUE(open->next());
    // 304 reads were abandoned above, so leaking even one cursor for each would go far beyond this
    // bound.
    EXPECT_LE(open->integer(0), 2) << "cursors left open on the server";

  }
}

// The SQL text is identical and only the parameter differs, so anything kept per text must not let
// the inner read move the outer one's position.
TEST_P(Cursor, SameQueryOpenTwiceReadsIndependently) {
  fillBig(1200);
  const std::string sql = "SELECT ID FROM BIG WHERE ID >= $1 ORDER BY ID";
  auto outer = conn_->query(sql, std::vector<db::Value>{std::int64_t{0}});
  for (std::int64_t expected = 0; expected < 1200; ++expected) {
    ASSERT_TRUE(outer->next()) << outer->error().fileError;
    ASSERT_EQ(outer->integer(0), expected);
    // True at rows 7, 407 and 807, so the inner read opens at three different points of the outer
    // one. It covers IDs 1190 to 1199, which makes ten rows.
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

// In a transaction the read fails at one row: the rows before it come in
// order, the failure is the read's own even when statements ran while its
// batch was on the way, and the transaction goes on. (Outside one, a read
// is held whole by the server, which fails it at once.)
TEST_P(Cursor, AFailureInALaterBatchIsTheReadsOwn) {
  constexpr int kRows = 6000;
  constexpr std::int64_t kFailsAt = 4321;
  fillBig(kRows);
  // abs() of the smallest integer overflows on both engines; the ID keeps it
  // from being worked out before the read.
  const std::string sql =
      "SELECT ID, CASE WHEN ID = $1 THEN abs(ID * 0 - 9223372036854775807 - 1) ELSE ID END AS V FROM BIG ORDER BY ID";
  for (const bool statementsBetween : {false, true}) {
    SCOPED_TRACE(statementsBetween ? "statements between rows" : "rows alone");
    ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
    auto rows = conn_->query(sql, std::vector<db::Value>{kFailsAt});
    std::int64_t expected = 0;
    int wrong = 0;
    while (rows->next()) {
      if (rows->integer(0) != expected || rows->integer(1) != expected) ++wrong;
      ++expected;
      // expected has already been advanced, so this asks for the next row's name; nameOf() wraps,
      // so any id will do.
      if (statementsBetween && keyedName(expected) != nameOf(expected)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "at row " << expected;
    EXPECT_FALSE(rows->error().ok());
    // Rows 0 to 4320 come before the failing one, which makes 4321 at most. There may be fewer,
    // since good rows that share the failing batch need not arrive.
    EXPECT_LE(expected, kFailsAt) << rows->error().fileError;
    if (engine() == Engine::Postgres) {
      // Shows that the failure came from a later batch and was not reported at the start of the
      // read.
      EXPECT_GE(expected, 2000) << rows->error().fileError;
    }
    rows.reset();
    // The transaction must still accept and commit a write after the failed read. ID 100 lies
    // outside the seeded 0 to 9, so the key can't refuse it.
    const db::DbError after = conn_->execute("INSERT INTO NAMES (ID, NAME) VALUES (100, 'tras el fallo')");
    EXPECT_TRUE(after.ok()) << after.fileError;
    ASSERT_TRUE(conn_->commit().ok());
    auto kept = conn_->query("SELECT NAME FROM NAMES WHERE ID = 100");
    ASSERT_TRUE(kept->next()) << kept->error().fileError;
    EXPECT_EQ(kept->text(0), "tras el fallo");
    kept.reset();
    // The second pass inserts ID 100 again and would hit the primary key if the row stayed.
    ASSERT_TRUE(conn_->execute("DELETE FROM NAMES WHERE ID = 100").ok());
  }
}

// A transaction ended part-way through a read: the rows it had handed out
// stay in order, and no batch that was on its way when it ended comes.
TEST_P(Cursor, ALevelEndedMidReadHandsOutNothingMore) {
  constexpr int kRows = 5000;
  fillBig(kRows);
  for (const bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "a nested level" : "the transaction");
    ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
    if (nested) {
      // With a second level open, the rollback below ends only that one, and the outer transaction
      // is left for the commit at the end of the pass.
      ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
    }
    // Written inside the level that is rolled back, so its absence at the end proves the rollback
    // took effect.
    ASSERT_TRUE(conn_->execute("INSERT INTO NAMES (ID, NAME) VALUES (50, 'deshecho')").ok());
    const std::uint64_t before = conn_->rowsFetched();
    auto rows = conn_->query("SELECT ID FROM BIG ORDER BY ID");
    std::int64_t expected = 0;
    while (expected < 1200 && rows->next()) ASSERT_EQ(rows->integer(0), expected++);
    // Rows come in batches, so this can exceed the 1200 read so far. Those already fetched may
    // still be handed out after the rollback, but no others; it has to be taken before the
    // rollback.
    const std::uint64_t handed = conn_->rowsFetched() - before;
    ASSERT_TRUE(conn_->rollback().ok());
    while (rows->next()) ASSERT_EQ(rows->integer(0), expected++);
    if (engine() == Engine::Postgres) {
      // SQLSTATE 34000 is an invalid cursor name: the rollback closed the cursor, so the next
      // fetch finds none.
      EXPECT_EQ(rows->error().code, "34000");
      EXPECT_EQ(static_cast<std::uint64_t>(expected), handed) << "rows came after the level ended";
    }
    rows.reset();
    if (nested) {
      ASSERT_TRUE(conn_->commit().ok());
    }
    auto gone = conn_->query("SELECT COUNT(*) FROM NAMES WHERE ID = 50");
    ASSERT_TRUE(gone->next());
    EXPECT_EQ(gone->integer(0), 0);
  }
}

// Writes held for the next round trip while a long read goes on: each is
// answered by the read that carries it, a refused one as the read's failure.
TEST_P(Cursor, WritesHeldDuringAReadGoWithIt) {
  constexpr int kRows = 5000;
  fillBig(kRows);
  const std::string insert = "INSERT INTO NAMES (ID, NAME) VALUES ($1, 'leído')";
  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  auto rows = conn_->query("SELECT ID FROM BIG ORDER BY ID");
  std::int64_t expected = 0;
  while (rows->next()) {
    ASSERT_EQ(rows->integer(0), expected);
    // True at 699, 1399 and so on up to 4899: seven writes, the same as 5000 / 700 in whole
    // numbers. Their IDs run from 1699 to 5899, clear of the seeded names.
    if (expected % 700 == 699) {
      ASSERT_TRUE(conn_->executeDeferred(insert, std::vector<db::Value>{std::int64_t{1000} + expected}).ok());
    }
    ++expected;
  }
  EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
  EXPECT_EQ(expected, kRows);
  rows.reset();
  ASSERT_TRUE(conn_->commit().ok());
  auto written = conn_->query("SELECT COUNT(*) FROM NAMES WHERE ID >= 1000");
  ASSERT_TRUE(written->next());
  EXPECT_EQ(written->integer(0), kRows / 700);
  written.reset();
  if (engine() != Engine::Postgres) return;  // elsewhere a held write runs at once

  ASSERT_TRUE(conn_->begin({}, milliseconds(1000)).ok());
  rows = conn_->query("SELECT ID FROM BIG ORDER BY ID");
  expected = 0;
  while (rows->next()) {
    ASSERT_EQ(rows->integer(0), expected);
    if (++expected == 2500) {
      // ID 0 is a duplicate, yet the call still reports ok because the write is only held. The
      // refusal appears later, as the error of the read that carried it.
      ASSERT_TRUE(conn_->executeDeferred(insert, std::vector<db::Value>{std::int64_t{0}}).ok());
    }
  }
  // SQLSTATE 23505 is a unique violation. It ends the read early, so fewer than kRows rows have
  // come.
  EXPECT_EQ(rows->error().code, "23505") << rows->error().fileError;
  EXPECT_LT(expected, kRows);
  rows.reset();
  ASSERT_TRUE(conn_->rollback().ok());
  EXPECT_EQ(keyedName(3), nameOf(3));
}

VELT1_ON_BOTH_ENGINES(Cursor);

}  // namespace
}  // namespace velt1::test
