// A search by prefix on both engines: the typed text matches only itself,
// its "%", "_" and "\" included.
#include "frame/sql_conventions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/database_test.h"

namespace velt1::test {
namespace {

class LikePrefixTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("CREATE TABLE DOCS (DOCTO VARCHAR(20))");
    // Most rows are decoys. "FX1" would answer "F_" if the underscore stayed a wildcard, a bare
    // "%" would match every row, and "C:tmp" would answer "C:\" if the backslash were dropped. The
    // doubled quote stores D'1.
    exec("INSERT INTO DOCS (DOCTO) VALUES ('FX1'), ('F_1'), ('F%1'), ('%A'), ('A%'), ('C:\\tmp\\x'), "
         "('C:tmp'), ('D''1')");
  }

  std::vector<std::string> found(const std::string& prefix) {
    std::vector<std::string> out;
    // The order is fixed because the result is compared as a whole vector.
    auto rows = conn_->query("SELECT DOCTO FROM DOCS WHERE " + frame::likePrefix("DOCTO", prefix) + " ORDER BY DOCTO");
    while (rows->next()) out.push_back(rows->text(0));
    // next() can end the loop on a failure as well as on the last row, so the error is checked
    // before an empty result is believed.
    EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
    return out;
  }
};

TEST_P(LikePrefixTest, TypedWildcardsAndTheEscapeMatchOnlyThemselves) {
  struct Case {
    std::string prefix;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases{
      {"F_", {"F_1"}},
      {"F%", {"F%1"}},
      {"%", {"%A"}},
      {"C:\\", {"C:\\tmp\\x"}},
      {"C:\\tmp\\", {"C:\\tmp\\x"}},
      {"D'", {"D'1"}},
      {"FX1  ", {"FX1"}},  // trailing blanks of the entry do not count
      {"Z", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.prefix), c.found) << c.prefix;
}

VELT1_ON_BOTH_ENGINES(LikePrefixTest);

}  // namespace
}  // namespace velt1::test
