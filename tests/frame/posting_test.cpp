// Postings from many users at once, each on a thread and a connection of its
// own: a header numbered from the series, a line and its balance, as the
// transaction browse and its forms post them. On both engines every balance
// ends equal to its lines and no series number repeats; a poster held past
// the time-out gets the message and leaves nothing written.
#include "frame/posting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "components/drom/stock_read.h"
#include "frame/library.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/db/database.h"
#include "platform/ui/error_class.h"
#include "support/balance_check.h"
#include "support/gate.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

using namespace std::chrono_literals;

struct Posted {
  bool ok = false;
  int number = 0;
  std::vector<ui::RaisedMessage> messages;  // raised on the poster's thread
};

// One transaction on the calling thread, in the two postings the browse
// makes of it: its header numbered from the series "MVM" (the header form),
// then one line of `item` with the recomputation of its balance, held
// together as the browse holds the line form's posting through its refresh.
// `beforeCommit` runs with the line's posting still open.
Posted postOne(const std::string& item, double quantity, bool exit,
               const std::function<void()>& beforeCommit = {}) {
  Posted posted;
  ui::ErrorClass* errors = frame::GlobalErrors();
  errors->ClearHistory();
  qb40::Buffers& b = qb40::buffers();
  qb40::Managers& access = qb40::managers();
  const Level header = frame::post(access.MVI.table(), "insert", {"MVI", "GCSS"}, [&] {
    posted.number = std::atoi(drom::OGENGCSS("MVM").c_str());
    if (posted.number <= 0) return Level::Fatal;
    b.MVI = qb40::MVIRecord{};
    b.MVI.COMPANIA = "EMP1";
    b.MVI.BODEGA = "01";
    b.MVI.ANO = "2024";
    b.MVI.MES = "03";
    b.MVI.TRANS = "01";
    b.MVI.CNSMVI = posted.number;
    return access.MVI.insert();
  });
  if (header != Level::Benign) {
    posted.messages = errors->History();
    return posted;
  }
  frame::PostingHold hold;
  const Level written = frame::postAllOrNothing(access.MVM.table(), "insert", {"MVM", "SAI"}, [&] {
    b.MVM = qb40::MVMRecord{};
    b.MVM.COMPANIA = "EMP1";
    b.MVM.BODEGA = "01";
    b.MVM.ANO = "2024";
    b.MVM.MES = "03";
    b.MVM.CNSMVI = posted.number;
    b.MVM.TRANS = "01";
    b.MVM.ARTICULO = item;
    b.MVM.Q_MVMES = quantity;
    b.MVM.COSTO = 2;
    b.MVM.COSTO_TOTAL = 2 * quantity;
    b.MVM.DB_CR = exit ? "CR" : "DB";
    return access.MVM.insert();
  });
  if (written == Level::Benign) {
    drom::TraQueue tra;
    drom::TrcQueue trc;
    drom::SaiQueue sai;
    drom::MvmQueue mvm;
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    group.clear();
    const drom::detail::RecomputeInCallersLevel joined;
    if (drom::SALDOARTAB(1, group, tra, trc, sai, mvm, 0, "01", "2024", "03") != Level::Benign) {
      frame::failPosting();
    }
  }
  if (beforeCommit) beforeCommit();
  posted.ok = hold.finish() && written == Level::Benign;
  posted.messages = errors->History();
  return posted;
}

class PostingTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO GCSS (COMPANIA, PREFIJO, CONSECUTIVO, LIMITE) VALUES ('EMP1', 'MVM', 100, 0)");
  }
  void TearDown() override {
    frame::setPostingTimeout(5s);
    SignedOnTest::TearDown();
  }

  // Runs `work` on a thread of its own, as a user's procedure runs.
  template <class Work>
  void onThread(Work work) {
    std::thread poster([&] {
      ui::bindThreadErrors(*frame::GlobalErrors());
      work();
      ui::unbindThreadErrors();
      db::closeThreadConnection();
    });
    poster.join();
  }

  std::vector<std::string> mismatches() { return balanceMismatches(*conn_); }
  int count(const std::string& table) { return std::stoi(scalar("SELECT COUNT(*) FROM " + table)); }
};

TEST_P(PostingTest, EightPostersOnSharedAndPrivateItemsKeepEveryBalanceAndNumber) {
  constexpr int kPosters = 8;
  constexpr int kEach = 50;
  // On SQLite the eight wait for the one writer in turn; on a loaded
  // machine the turn can outlast the users' time-out, which is not what
  // this test is about.
  frame::setPostingTimeout(60s);
  std::mutex guard;
  std::vector<int> numbers;
  std::vector<std::string> failures;
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      ui::bindThreadErrors(*frame::GlobalErrors());
      for (int i = 0; i < kEach; ++i) {
        // Every other posting on an item all posters share, in and out.
        const bool shared = i % 2 == 0;
        const std::string item = shared ? "SHARED" : "OWN-" + std::to_string(p);
        const Posted posted = postOne(item, 1 + (i % 5), shared && i % 4 == 2);
        std::lock_guard lock(guard);
        if (posted.ok) numbers.push_back(posted.number);
        else failures.push_back(posted.messages.empty() ? "failed silently" : posted.messages.back().text);
      }
      ui::unbindThreadErrors();
      db::closeThreadConnection();
    });
  }
  for (std::thread& t : posters) t.join();

  EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kPosters * kEach));
  EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size()) << "a series number repeated";
  EXPECT_EQ(count("MVM"), static_cast<int>(numbers.size()));
  EXPECT_TRUE(mismatches().empty()) << ::testing::PrintToString(mismatches());
}

TEST_P(PostingTest, APosterHeldPastTheTimeOutIsToldAndLeavesNothingWritten) {
  frame::setPostingTimeout(1s);
  onThread([] { EXPECT_TRUE(postOne("A-1", 3, false).ok); });

  // Another user's batch holds the balances (and, on SQLite, the file).
  const std::vector<std::string> held{"SAI"};
  ASSERT_TRUE(conn_->begin(held, 1s).ok());
  ASSERT_TRUE(conn_->lockTables(held).ok());
  Posted refused;
  const auto start = std::chrono::steady_clock::now();
  onThread([&refused] { refused = postOne("A-1", 5, false); });
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(conn_->rollback().ok());

  EXPECT_FALSE(refused.ok);
  EXPECT_GE(waited, 900ms);
  ASSERT_FALSE(refused.messages.empty()) << "the busy tables were not reported";
  const ui::RaisedMessage& told = refused.messages.back();
  EXPECT_TRUE(told.shown);
  EXPECT_EQ(told.icon, ui::Icon::Stop);
  EXPECT_NE(told.text.find("Tablas ocupadas por otro usuario"), std::string::npos) << told.text;
  EXPECT_EQ(count("MVM"), 1);
  EXPECT_TRUE(mismatches().empty()) << ::testing::PrintToString(mismatches());

  // Once the holder is gone the same posting goes through.
  onThread([] { EXPECT_TRUE(postOne("A-1", 5, false).ok); });
  EXPECT_EQ(count("MVM"), 2);
  EXPECT_EQ(count("MVI"), engine() == Engine::Sqlite ? 2 : 3) << "a header is posted apart from its lines";
  EXPECT_EQ(std::stod(scalar("SELECT SUM(Q_INICIAL + EXIST) FROM SAI")), 8.0);
}

// PostgreSQL: while one posting on item X is open, a posting on item Y goes
// through at once and one on X waits for it; both balances of X count.
TEST_P(PostingTest, OnPostgresOtherItemsPostAtOnceAndTheSameItemWaits) {
  if (engine() == Engine::Sqlite) GTEST_SKIP() << "SQLite has one writer at a time";
  Gate recomputed;
  Gate release;
  Posted first, other, same;
  std::thread holder([&] {
    onThread([&] { first = postOne("X", 4, false, [&] {
      recomputed.open();
      release.wait();
    }); });
  });
  recomputed.wait();
  auto start = std::chrono::steady_clock::now();
  onThread([&] { other = postOne("Y", 2, false); });
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "a posting on another item waited";
  std::chrono::steady_clock::duration waited{};
  std::thread second([&] {
    const auto begun = std::chrono::steady_clock::now();
    onThread([&] { same = postOne("X", 3, false); });
    waited = std::chrono::steady_clock::now() - begun;
  });
  std::this_thread::sleep_for(500ms);
  release.open();
  holder.join();
  second.join();
  EXPECT_TRUE(first.ok && other.ok && same.ok)
      << (other.messages.empty() ? std::string() : other.messages.back().text);
  EXPECT_GE(waited, 400ms) << "the posting on the same item did not wait";
  EXPECT_TRUE(mismatches().empty()) << ::testing::PrintToString(mismatches());
  EXPECT_EQ(std::stod(scalar("SELECT SUM(Q_INICIAL + EXIST) FROM SAI WHERE ARTICULO = 'X'")), 7.0);
}

VELT1_ON_BOTH_ENGINES(PostingTest);

}  // namespace
}  // namespace velt1::test
