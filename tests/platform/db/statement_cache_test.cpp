// SQLite's kept statements are found by their text wherever it lies: a text
// written again into the same buffer, past the number of statements kept,
// runs as what it now says.
#include <string>

#include "platform/db/sqlite_statements.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

class StatementCache : public DatabaseTest {};

TEST_P(StatementCache, ATextIsRunAsItNowReadsWhereverItLies) {
  constexpr int kTexts = static_cast<int>(db::SqliteStatementCache::kCapacity) * 2 + 5;
  std::string text;
  text.reserve(64);  // one buffer for every text
  const char* const buffer = text.data();
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < kTexts; ++n) {
      const std::string made = "SELECT " + std::to_string(n) + ", $1";
      text.assign(made.data(), made.size());
      ASSERT_EQ(text.data(), buffer);
      auto rows = conn_->query(text, std::vector<db::Value>{std::int64_t{round}});
      ASSERT_TRUE(rows->next()) << text;
      EXPECT_EQ(rows->integer(0), n) << text;
      EXPECT_EQ(rows->integer(1), round) << text;
    }
    // The same texts from buffers of their own find the same statements.
    for (int n = kTexts - 1; n >= kTexts - 10; --n) {
      const std::string own = "SELECT " + std::to_string(n) + ", $1";
      auto rows = conn_->query(own, std::vector<db::Value>{std::int64_t{round}});
      ASSERT_TRUE(rows->next()) << own;
      EXPECT_EQ(rows->integer(0), n) << own;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementCache, ::testing::Values(Engine::Sqlite), engineName);

}  // namespace
}  // namespace velt1::test
