// The SQLite write-ahead log is checkpointed off the writers' commits, and
// still never grows past its bound however much is written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/sqlite_checkpointer.h"
#include "support/connection_test.h"
#include "support/engines.h"

namespace velt1::test {
namespace {

constexpr std::uintmax_t kPageSize = 4096;
constexpr int kRowsPerCommit = 50;  // about a page each

class WalLog : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(conn_->execute("CREATE TABLE PAGES (ID INTEGER PRIMARY KEY, DATA VARCHAR(4000))").ok());
  }

  // Rows `first` to `first + kRowsPerCommit - 1`, about a page each, in one commit.
  void commitPages(int first) {
    static const std::string page(3900, 'x');
    ASSERT_TRUE(conn_->begin({}, std::chrono::seconds(5)).ok());
    for (int r = first; r < first + kRowsPerCommit; ++r) {
      const std::vector<db::Value> params{std::int64_t{r}, page};
      ASSERT_TRUE(conn_->execute("INSERT INTO PAGES (ID, DATA) VALUES ($1, $2)", params).ok());
    }
    ASSERT_TRUE(conn_->commit().ok());
  }

  // The database file's size once it holds `bytes`, or after 20 seconds.
  std::uintmax_t fileSizeReaching(std::uintmax_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::file_size(location()) < bytes && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::file_size(location());
  }
};

TEST_P(WalLog, StaysWithinItsBoundAndReachesTheFile) {
  constexpr int kCommits = 120;
  std::uintmax_t largestLog = 0;
  for (int c = 0; c < kCommits; ++c) {
    ASSERT_NO_FATAL_FAILURE(commitPages(c * kRowsPerCommit));
    largestLog = std::max(largestLog, std::filesystem::file_size(location() + "-wal"));
  }
  EXPECT_LE(largestLog, (db::SqliteCheckpoints::kLimit + 2 * kRowsPerCommit) * kPageSize);
  EXPECT_GT(std::filesystem::file_size(location()), kCommits * kRowsPerCommit * kPageSize / 2)
      << "the log's pages were copied into the file";
  auto rows = conn_->read("SELECT COUNT(*) FROM PAGES");
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->integer(0), kCommits * kRowsPerCommit);
}

TEST_P(WalLog, TheBackgroundCheckpointCopiesTheLogBeforeItsBound) {
  // Past the pages that wake the checkpoint thread, far below the bound at
  // which the committing connection would checkpoint itself.
  constexpr int kRows = db::SqliteCheckpoints::kPages * 3 / 2;
  static_assert(kRows * 2 < db::SqliteCheckpoints::kLimit);
  for (int first = 0; first < kRows; first += kRowsPerCommit) ASSERT_NO_FATAL_FAILURE(commitPages(first));
  EXPECT_GE(fileSizeReaching(db::SqliteCheckpoints::kPages * kPageSize), db::SqliteCheckpoints::kPages * kPageSize)
      << "the checkpoint thread copied the log's pages into the file while the connection stayed open";
}

TEST_P(WalLog, TheBackgroundCheckpointKeepsCopyingOnceTheLogStartedOver) {
  // Past the bound, where the log is copied whole and starts over, then a
  // quarter of the bound again: those pages reach the file only if the
  // thread still wakes for the new log's frames.
  constexpr int kRows = db::SqliteCheckpoints::kLimit * 5 / 4;
  for (int first = 0; first < kRows; first += kRowsPerCommit) ASSERT_NO_FATAL_FAILURE(commitPages(first));
  constexpr std::uintmax_t kCopied = kRows * kPageSize * 19 / 20;
  EXPECT_GE(fileSizeReaching(kCopied), kCopied)
      << "the pages written after the log started over reached the file while the connection stayed open";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, WalLog, ::testing::Values(Engine::Sqlite), engineName);

}  // namespace
}  // namespace velt1::test
