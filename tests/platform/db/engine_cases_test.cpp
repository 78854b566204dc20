// The same SQL text answers alike on both engines: case-sensitive LIKE,
// accented UPPER, dates against '20240315', quoted numbers, byte order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "platform/db/engine_support.h"
#include "support/connection_test.h"

namespace velt1::test {
namespace {

using db::DateValue;
using db::Value;

// Seeds small tables whose column types come from the connection's dialect, so one set of queries
// and expected answers serves both engines.
class EngineCases : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    seed();
  }

  // The ASSERT leaves only run() itself: after a failed statement the caller goes on, with the
  // test already marked as failed.
  void run(const std::string& sql, std::vector<Value> params = {}) {
    const db::DbError error = conn_->execute(sql, params);
    ASSERT_TRUE(error.ok()) << sql << ": " << error.fileError;
  }

  void seed() {
    const db::Dialect& d = conn_->dialect();
    run("CREATE TABLE WORDS (ID INTEGER, WORD VARCHAR(20))");
    int id = 0;
    for (const char* word : {"abc", "Abc", "B", "a", "Z", "ñ", "ñandú", "ÑANDÚ"}) {
      // IDs follow the list order from 1 ("abc") to 8 ("ÑANDÚ"), so ORDER BY ID returns the words
      // as listed here.
      run("INSERT INTO WORDS (ID, WORD) VALUES ($1, $2)", {std::int64_t{++id}, std::string(word)});
    }
    run("CREATE TABLE DAYS (ID INTEGER, DAY " + d.columnType(db::ColumnType::Date, 0) + ")");
    // The day of the month doubles as the ID, so a result of "15|16" reads directly as dates.
    for (int day : {14, 15, 16}) {
      run("INSERT INTO DAYS (ID, DAY) VALUES ($1, $2)", {std::int64_t{day}, DateValue{makeDate(2024, 3, day)}});
    }
    // Date 0 is stored as NULL. This row must stay out of every date comparison, because NULL
    // compares as neither equal, less nor greater.
    run("INSERT INTO DAYS (ID, DAY) VALUES ($1, $2)", {std::int64_t{0}, DateValue{0}});
    run("CREATE TABLE NUMS (ID INTEGER, N " + d.columnType(db::ColumnType::Int, 0) + ", R " +
        d.columnType(db::ColumnType::Real, 0) + ")");
    run("INSERT INTO NUMS (ID, N, R) VALUES ($1, $2, $3)", {std::int64_t{1}, std::int64_t{5}, 12.5});
    // 50 sorts before 6 as text but after it as a number, so N > '6' finds this row only if the
    // quoted value is compared as a number.
    run("INSERT INTO NUMS (ID, N, R) VALUES ($1, $2, $3)", {std::int64_t{2}, std::int64_t{50}, 1.25});
    // "ñandú" has five letters but seven bytes, so it fits only where the length counts
    // characters. It goes in once as a literal and once as a parameter.
    run("CREATE TABLE SHORT (ID INTEGER, NAME " + d.columnType(db::ColumnType::Text, 5) + ")");
    run("INSERT INTO SHORT (ID, NAME) VALUES (1, 'ñandú')");
    run("INSERT INTO SHORT (ID, NAME) VALUES ($1, $2)", {std::int64_t{2}, std::string("ñandú")});
    run("CREATE TABLE PERIODS (ANO VARCHAR(4), MES VARCHAR(2))");
    // Inserted out of order, so that a sorted result can come only from the ORDER BY.
    for (const char* period : {"202401", "202312", "202302"}) {
      run("INSERT INTO PERIODS (ANO, MES) VALUES ($1, $2)",
          {std::string(period, 4), std::string(period + 4, 2)});
    }
  }

  // The first column of every row, joined by "|".
  std::string firstColumn(const std::string& sql) {
    // No rows gives an empty string. A read that fails part-way still returns what it had
    // gathered, but marks the test as failed.
    auto rows = conn_->query(sql);
    std::string out;
    while (rows->next()) out += (out.empty() ? "" : "|") + rows->text(0);
    EXPECT_TRUE(rows->error().ok()) << sql << ": " << rows->error().fileError;
    return out;
  }
};

TEST_P(EngineCases, SameSqlAnswersAlike) {
  const std::string march15 = conn_->dialect().dateLiteral(makeDate(2024, 3, 15));
  struct Case {
    const char* what;
    std::string sql;
    std::string expected;
  };
  // Several answers depend on settings an engine may not have by default: SQLite's own LIKE
  // ignores ASCII case, and its UPPER and LOWER leave accented letters alone. In byte order
  // capitals come before small letters and accented letters after all ASCII, with Ñ (C3 91) before
  // ñ (C3 B1), hence "Abc|B|Z|a|abc|ÑANDÚ|ñ|ñandú". UPPER(NULL) must stay NULL, so that condition
  // holds for all eight words.
  const std::vector<Case> cases = {
      {"LIKE is case-sensitive", "SELECT WORD FROM WORDS WHERE WORD LIKE 'ab%' ORDER BY ID", "abc"},
      {"LIKE upper pattern", "SELECT WORD FROM WORDS WHERE WORD LIKE 'A%' ORDER BY ID", "Abc"},
      {"LIKE with accents", "SELECT WORD FROM WORDS WHERE WORD LIKE 'ñ%' ORDER BY ID", "ñ|ñandú"},
      {"UPPER folds accents", "SELECT UPPER('ñandú')", "ÑANDÚ"},
      {"LOWER folds accents", "SELECT LOWER('ÑANDÚ')", "ñandú"},
      {"UPPER in a comparison", "SELECT WORD FROM WORDS WHERE UPPER(WORD) = 'ÑANDÚ' ORDER BY ID", "ñandú|ÑANDÚ"},
      {"UPPER of NULL", "SELECT COUNT(*) FROM WORDS WHERE UPPER(NULL) IS NULL", "8"},
      {"date equal", "SELECT ID FROM DAYS WHERE DAY = " + march15, "15"},
      {"date before", "SELECT ID FROM DAYS WHERE DAY < " + march15 + " ORDER BY ID", "14"},
      {"date after", "SELECT ID FROM DAYS WHERE DAY > " + march15 + " ORDER BY ID", "16"},
      {"date literal as written", "SELECT ID FROM DAYS WHERE DAY >= '20240315' ORDER BY ID", "15|16"},
      {"date read as yyyymmdd", "SELECT DAY FROM DAYS WHERE ID = 16", "20240316"},
      {"quoted number, integer column", "SELECT ID FROM NUMS WHERE N = '5'", "1"},
      {"quoted number, real column", "SELECT ID FROM NUMS WHERE R = '12.5'", "1"},
      {"quoted number ordering", "SELECT ID FROM NUMS WHERE N > '6'", "2"},
      {"accents fit VARCHAR(5)", "SELECT NAME FROM SHORT ORDER BY ID", "ñandú|ñandú"},
      {"byte order of texts", "SELECT WORD FROM WORDS ORDER BY WORD", "Abc|B|Z|a|abc|ÑANDÚ|ñ|ñandú"},
      {"period order", "SELECT ANO || MES FROM PERIODS ORDER BY ANO || MES", "202302|202312|202401"},
      {"period range", "SELECT ANO || MES FROM PERIODS WHERE ANO || MES < '202401' ORDER BY 1", "202302|202312"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstColumn(c.sql), c.expected) << c.what << "\n  " << c.sql;
  }
}

TEST_P(EngineCases, DatesReadBackAsDayNumbers) {
  auto rows = conn_->query("SELECT ID, DAY FROM DAYS ORDER BY ID");
  std::vector<std::pair<std::int64_t, std::int32_t>> read;
  std::vector<bool> nulls;
  while (rows->next()) {
    read.emplace_back(rows->integer(0), rows->date(1));
    // A NULL date reads as 0 through date(), so isNull() is checked separately to show what is
    // really stored.
    nulls.push_back(rows->isNull(1));
  }
  ASSERT_TRUE(rows->error().ok()) << rows->error().fileError;
  const std::vector<std::pair<std::int64_t, std::int32_t>> expected = {
      {0, 0}, {14, makeDate(2024, 3, 14)}, {15, makeDate(2024, 3, 15)}, {16, makeDate(2024, 3, 16)}};
  EXPECT_EQ(read, expected);
  EXPECT_EQ(nulls, (std::vector<bool>{true, false, false, false})) << "date 0 is stored as NULL";
}

TEST_P(EngineCases, DialectWritesTheLiteralsBothEnginesRead) {
  const db::Dialect& d = conn_->dialect();
  EXPECT_EQ(d.dateLiteral(makeDate(2024, 3, 15)), "'20240315'");
  EXPECT_EQ(d.dateLiteral(makeDate(1801, 1, 1)), "'18010101'");
  // The literal for date 0 must still be valid SQL yet match nothing, not even row 0, whose DAY is
  // NULL.
  EXPECT_EQ(firstColumn("SELECT COUNT(*) FROM DAYS WHERE DAY = " + d.dateLiteral(0)), "0");
  EXPECT_EQ(firstColumn("SELECT ID FROM WORDS ORDER BY ID " + d.limit(2)), "1|2");
  // The type name is one place where the dialects differ on purpose; the date and text forms
  // around it are the same on both.
  const std::string expectedReal = engine() == Engine::Postgres ? "DOUBLE PRECISION" : "REAL";
  EXPECT_EQ(d.columnType(db::ColumnType::Real, 0), expectedReal);
  EXPECT_EQ(d.columnType(db::ColumnType::Text, 20), "VARCHAR(20)");

  run("CREATE TABLE NUMBERED (" + d.identityColumn("CNS") + ", NAME VARCHAR(10))");
  std::int64_t first = 0;
  std::int64_t second = 0;
  // The new key comes back through the last argument, while the returned value carries only the
  // status.
  ASSERT_TRUE(conn_->insertReturning("INSERT INTO NUMBERED (NAME) VALUES ($1) RETURNING CNS",
                                     std::vector<Value>{std::string("a")}, first)
                  .ok());
  ASSERT_TRUE(conn_->insertReturning("INSERT INTO NUMBERED (NAME) VALUES ($1) RETURNING CNS",
                                     std::vector<Value>{std::string("b")}, second)
                  .ok());
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
}

TEST_P(EngineCases, OneStatementPerText) {
  // A second statement is never dropped without a word.
  EXPECT_EQ(conn_->execute("DELETE FROM WORDS WHERE ID = 1; DELETE FROM WORDS").status, db::Status::Error);
  // The error is already there before any next(), so a caller can check it straight after query().
  EXPECT_FALSE(conn_->query("SELECT 1; SELECT 2")->error().ok());
  // All eight words remain, so the refused text didn't run even its first DELETE.
  EXPECT_EQ(firstColumn("SELECT COUNT(*) FROM WORDS"), "8");
  EXPECT_EQ(firstColumn("SELECT COUNT(*) FROM WORDS; -- counted"), "8") << "a closing semicolon is no statement";
}

VELT1_ON_BOTH_ENGINES(EngineCases);

TEST(ConnectionOpen, ErrorsNeverShowThePassword) {
  const std::vector<std::pair<std::string, std::string>> scrubbed = {
      {"host=db password=s3cr3t user=ana", "host=db password=*** user=ana"},
      {"password = 'with space' dbname=x", "password = *** dbname=x"},
      {"postgresql://ana:s3cr3t@db:5432/velt1", "postgresql://ana:***@db:5432/velt1"},
      {"postgres://db/velt1?user=ana&password=s3cr3t&sslmode=off",
       "postgres://db/velt1?user=ana&password=***&sslmode=off"},
      {"no secret here", "no secret here"},
  };
  // Covers the key=value form, with blanks and quotes around the value, and both places a URL can
  // hold a password: after the user name and in the query part. Everything else must come back
  // unchanged.
  for (const auto& [text, expected] : scrubbed) EXPECT_EQ(db::detail::scrubPassword(text), expected);
  // This text has no password field to find, so the known password is passed in and masked
  // wherever it appears.
  EXPECT_EQ(db::detail::scrubPassword("auth failed for s3cr3t", "s3cr3t"), "auth failed for ***");

  // Neither address can connect. The second also gives the password as the value of an unknown
  // key, where masking by field name alone would miss it.
  for (const std::string url : {"postgresql://ana:s3cr3t@/velt1?host=/nonexistent-velt1&connect_timeout=2",
                                "host=/nonexistent-velt1 password=s3cr3t connect_timeout=2 bogus=s3cr3t"}) {
    db::DbError error;
    EXPECT_EQ(db::Connection::open(url, error), nullptr);
    EXPECT_EQ(error.status, db::Status::Error);
    EXPECT_FALSE(error.fileError.empty());
    // All three texts are checked, since a driver message could reach any of them.
    for (const std::string& text : {error.text, error.code, error.fileError}) {
      EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
    }
  }
}

TEST(ConnectionOpen, SqliteFileThatCannotBeCreatedIsAnError) {
  db::DbError error;
  // SQLite can create a missing file but not the missing directories above it, so the open has to
  // fail.
  EXPECT_EQ(db::Connection::open("sqlite:/nonexistent-velt1/dir/file.db", error), nullptr);
  EXPECT_EQ(error.status, db::Status::Error);
  EXPECT_EQ(error.text, "No se pudo abrir la base de datos");
  EXPECT_FALSE(error.code.empty());
}

}  // namespace
}  // namespace velt1::test
