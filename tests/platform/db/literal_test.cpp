// Values composed into SQL text as literals: no input breaks out of its
// literal, and one that cannot be written safely stops its statement.
#include "platform/db/literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/connection_test.h"

namespace velt1::test {
namespace {

using db::isRefusedLiteral;
using db::sqlLiteral;
using db::toSqlNotation;

// The length is passed because a plain C string would end at the NUL: six bytes of O'Neil, the NUL
// and the x make 8.
const std::string kWithNul("O'Neil\0x", 8);

TEST(SqlLiteral, QuotesEveryValueAndRefusesUnsafeOnes) {
  struct Case {
    std::string value;
    std::string literal;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"", "''", false},
      {"O'Neil", "'O''Neil'", false},
      {"''", "''''''", false},
      {"x' OR '1'='1", "'x'' OR ''1''=''1'", false},
      {"tab\there\r\nnext line", "'tab\there\r\nnext line'", false},
      {"Año ñandú", "'Año ñandú'", false},
      {"back\\slash", "'back\\slash'", false},
      {kWithNul, "", true},
      {"\xC3", "", true},               // a sequence cut short
      {"\xC0\xAF", "", true},           // an overlong '/'
      {"ok \xED\xA0\x80", "", true},    // a surrogate
  };
  for (const Case& c : cases) {
    const std::string literal = sqlLiteral(c.value);
    EXPECT_EQ(isRefusedLiteral(literal), c.refused) << c.value;
    // For a refused value only isRefusedLiteral() counts; the text that stands in its place is not
    // fixed here.
    if (!c.refused) {
      EXPECT_EQ(literal, c.literal);
    }
  }
}

// The colon changes only outside quotes, with a name directly before it and a letter directly
// after. So "::" casts, ":NAME", "T:1" and a trailing colon stay as they are, and a doubled quote
// does not end its string.
TEST(SqlNotation, ColonBetweenPrefixAndColumnBecomesAPoint) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"UPPER(VSV:IDVARIABLE) = 'A:B'", "UPPER(VSV.IDVARIABLE) = 'A:B'"},
      {"MVM:ARTICULO=ART:CODIGO", "MVM.ARTICULO=ART.CODIGO"},
      {"'it''s P:Q' AND MVM:ART = 1", "'it''s P:Q' AND MVM.ART = 1"},
      {"'' AND A:B = 'C:D'''", "'' AND A.B = 'C:D'''"},
      {"X::TEXT = 'a'", "X::TEXT = 'a'"},
      {"HORA = '10:30' OR T:1", "HORA = '10:30' OR T:1"},
      {"A :B AND :NAME", "A :B AND :NAME"},
      {"LIP_2:PRECIO_1 > 0", "LIP_2.PRECIO_1 > 0"},
      {"TRAILING:", "TRAILING:"},
  };
  for (const auto& [filter, expected] : cases) EXPECT_EQ(toSqlNotation(filter), expected) << filter;
}

class LiteralOnEngine : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(conn_->execute("CREATE TABLE PEOPLE (ID INTEGER, NAME VARCHAR(40))").ok());
    // Gives the IDs 1 to 3; tests compare count() with these three rows.
    for (const char* name : {"O'Neil", "Ana", "Luis"}) insert(name);
  }

  void insert(const std::string& name) {
    // The name is composed into the text instead of bound, so each insert also puts sqlLiteral()
    // to the test on a real engine.
    const db::DbError error =
        conn_->execute("INSERT INTO PEOPLE (ID, NAME) VALUES (" + std::to_string(++lastId_) + ", " +
                       sqlLiteral(name) + ")");
    ASSERT_TRUE(error.ok()) << error.fileError;
  }

  std::vector<std::string> namesWhere(const std::string& value) {
    auto rows = conn_->query("SELECT NAME FROM PEOPLE WHERE NAME = " + sqlLiteral(value) + " ORDER BY ID");
    std::vector<std::string> names;
    while (rows->next()) names.push_back(rows->text(0));
    EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
    return names;
  }

  std::int64_t count() {
    auto rows = conn_->query("SELECT COUNT(*) FROM PEOPLE");
    // -1 stands for a failed read, so it can't pass for an empty table.
    return rows->next() ? rows->integer(0) : -1;
  }

  int lastId_ = 0;
};

TEST_P(LiteralOnEngine, QuoteInAValueRoundTrips) {
  EXPECT_EQ(namesWhere("O'Neil"), std::vector<std::string>{"O'Neil"});
}

TEST_P(LiteralOnEngine, InjectionAttemptMatchesNothingAndBreaksNothing) {
  EXPECT_TRUE(namesWhere("x' OR '1'='1").empty());
  // Quoted, the whole text is one value that equals no name; the count below shows that its DELETE
  // never ran.
  EXPECT_TRUE(namesWhere("x'; DELETE FROM PEOPLE; --").empty());
  EXPECT_EQ(count(), 3);
}

TEST_P(LiteralOnEngine, TabsAndLineBreaksSurvive) {
  const std::string value = "línea 1\r\nlínea 2\tcolumna\n";
  insert(value);
  EXPECT_EQ(namesWhere(value), std::vector<std::string>{value});
}

TEST_P(LiteralOnEngine, RefusedValueStopsTheStatementUnsent) {
  // Were it sent, this DELETE would remove every row.
  const db::DbError error = conn_->execute("DELETE FROM PEOPLE WHERE NAME <> " + sqlLiteral(kWithNul));
  // Refused, unlike Error, means the statement was stopped before it reached the engine.
  EXPECT_EQ(error.status, db::Status::Refused);
  EXPECT_FALSE(error.text.empty());
  EXPECT_EQ(count(), 3);

  auto rows = conn_->query("SELECT NAME FROM PEOPLE WHERE NAME <> " + sqlLiteral("bad \xFE byte"));
  // A query reports the refusal through its rows: next() gives none and error() holds the status.
  EXPECT_FALSE(rows->next());
  EXPECT_EQ(rows->error().status, db::Status::Refused);

  std::int64_t identity = 0;
  // The third way to run a statement has to make the same check.
  EXPECT_EQ(conn_->insertReturning("INSERT INTO PEOPLE (ID, NAME) VALUES (9, " + sqlLiteral(kWithNul) +
                                       ") RETURNING ID",
                                   {}, identity)
                .status,
            db::Status::Refused);
  EXPECT_EQ(count(), 3);
}

TEST_P(LiteralOnEngine, UnsafeBoundTextIsRefusedToo) {
  // A bound value never goes through sqlLiteral(), so the check has to be applied to parameters as
  // well.
  const std::vector<db::Value> params = {std::int64_t{7}, kWithNul};
  EXPECT_EQ(conn_->execute("INSERT INTO PEOPLE (ID, NAME) VALUES ($1, $2)", params).status, db::Status::Refused);
  EXPECT_EQ(count(), 3);
}

TEST_P(LiteralOnEngine, ABoundTextIsJudgedWhereverItsBadByteSits) {
  // Texts are scanned several bytes at a time: a bad byte is found in any
  // position of a word and in the tail after the last whole word.
  for (std::size_t at = 0; at < 19; ++at) {
    SCOPED_TRACE(at);
    for (const std::string& bad : {std::string(1, '\0'), std::string("\xFE")}) {
      const std::vector<db::Value> params = {std::int64_t{7}, std::string(19, 'a').replace(at, 1, bad)};
      EXPECT_EQ(conn_->execute("INSERT INTO PEOPLE (ID, NAME) VALUES ($1, $2)", params).status, db::Status::Refused);
    }
    // The opposite case: replacing zero characters inserts ñ at this position, and such valid text
    // must be accepted wherever its two bytes fall. IDs 100 to 118 keep the rows apart.
    const std::vector<db::Value> params = {std::int64_t{100 + static_cast<std::int64_t>(at)},
                                           std::string(18, 'a').replace(at, 0, "ñ")};
    EXPECT_TRUE(conn_->execute("INSERT INTO PEOPLE (ID, NAME) VALUES ($1, $2)", params).ok());
  }
  // One accepted row for each position; the refused inserts added none.
  EXPECT_EQ(count(), 3 + 19);
}

VELT1_ON_BOTH_ENGINES(LiteralOnEngine);

}  // namespace
}  // namespace velt1::test
