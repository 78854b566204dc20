// Reads of one text sent as one statement come back branch by branch, each
// as the text alone answers it: in its own order, its parameters its own,
// a branch left half read passed over for the next.
#include "components/drom/branch_reads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/connection_test.h"

namespace velt1::test {
namespace {

class BranchReads : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(conn_->execute("CREATE TABLE B (K VARCHAR(4), N INTEGER, V VARCHAR(8))").ok());
    for (const char* row : {"('a', 1, 'a1')", "('a', 2, 'a2')", "('a', 3, 'a3')", "('b', 1, 'b1')",
                            "('c', 2, 'c2')", "('c', 1, 'c1')"}) {
      ASSERT_TRUE(conn_->execute(std::string("INSERT INTO B (K, N, V) VALUES ") + row).ok());
    }
  }
};

TEST_P(BranchReads, EachBranchAnswersAsItsTextAlone) {
  // Latest first, from a floor of N: a text with two parameters.
  const std::string text = "SELECT N, V FROM B WHERE K = $1 AND N >= $2 ORDER BY N DESC";
  const std::string sent = drom::detail::branchesText(text, 2, 4, "2 DESC");
  const std::vector<db::Value> params{std::string("a"), std::int64_t{1}, std::string("x"), std::int64_t{1},
                                      std::string("c"), std::int64_t{1}, std::string("a"), std::int64_t{2}};
  auto all = conn_->read(sent, params);
  drom::detail::BranchRows branch(*all);
  // How many rows each branch's reader takes before it stops.
  const std::vector<std::size_t> taking{1, 5, 5, 5};
  std::vector<std::vector<std::string>> seen;
  for (std::size_t b = 0; b < taking.size(); ++b) {
    branch.start(static_cast<std::int64_t>(b));
    std::vector<std::string>& rows = seen.emplace_back();
    while (rows.size() < taking[b] && branch.next()) {
      ASSERT_EQ(branch.columnCount(), 2);
      rows.push_back(std::to_string(branch.integer(0)) + branch.text(1));
    }
  }
  EXPECT_TRUE(all->error().ok()) << all->error().fileError;
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"3a3"}, {}, {"2c2", "1c1"}, {"3a3", "2a2"}}));
  EXPECT_FALSE(branch.next());
}

VELT1_ON_BOTH_ENGINES(BranchReads);

}  // namespace
}  // namespace velt1::test
