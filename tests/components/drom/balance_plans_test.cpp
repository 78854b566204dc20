// Every read of a recomputation, of VEREXIST and of OCONSUMO searches an
// index of the combination (or item) instead of scanning the lines, on both
// engines.
#include <string>
#include <vector>

#include "components/drom/balance_store.h"
#include "interfaces/drom.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using drom::detail::Combination;
using drom::detail::Period;
using drom::detail::Statement;

class BalancePlans : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    createAllTables();
    // The planner may only fall back to a scan when no index serves.
    if (engine() == Engine::Postgres) exec("SET enable_seqscan = off");
  }

  // The plan's lines, one text each.
  std::vector<std::string> plan(const Statement& st) {
    const std::string prefix = engine() == Engine::Sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ";
    auto rows = conn_->query(prefix + st.text, st.params);
    std::vector<std::string> lines;
    while (rows->next()) lines.push_back(rows->text(rows->columnCount() - 1));
    EXPECT_TRUE(rows->error().ok()) << rows->error().fileError << "\n" << st.text;
    return lines;
  }
};

TEST_P(BalancePlans, ReadsSearchTheirIndexes) {
  const Combination comb{"EMP1", "01", "A1", "S", "AR", "SE", "U", "D", "CC", "G", "SG", "L1"};
  const Period period{"2024", "03"};
  struct Case {
    const char* name;
    Statement statement;
    const char* index;
  };
  std::vector<Case> cases = {
      {"earlier balance", drom::detail::previousStatement(comb, period), "SAILLAVECMB"},
      {"lines per period", drom::detail::movesStatement(comb, period, false), "MVMLLAVECMB"},
      {"lines of one period", drom::detail::movesStatement(comb, period, true), "MVMLLAVECMB"},
      {"stored periods", drom::detail::storedStatement(comb, period, false), "SAILLAVECMB"},
      {"stock of every combination", drom::detail::stockStatement("EMP1", "01", "A1", period, {}), "SAILLAVECMB"},
      {"stock of one location",
       drom::detail::stockStatement("EMP1", "01", "A1", period, {"", "", "", "U"}), "SAILLAVECMB"},
      {"consumption", drom::detail::consumptionStatement("EMP1", "01", "A1", {"2024", "01"}, period, true),
       "MVMLLAVEART"},
  };
  // The stock lists' source, ranged on the item outside it (as a list of
  // every period ranges it on the highlighted item) and inside it.
  const std::string ranged = "SELECT * FROM " + drom::periodBalances("EMP1", "01", "", "2024", "03", true) +
                             " WHERE COMPANIA = $1 AND BODEGA = $2 AND ARTICULO = $3 ORDER BY ANO, MES, CNSSAI LIMIT 50";
  const std::string filtered = "SELECT * FROM " + drom::periodBalances("EMP1", "01", "A1", "2024", "03") +
                               " WHERE ANO = '2024' AND MES = '03' ORDER BY CNSSAI LIMIT 50";
  cases.push_back({"list of every period", Statement{ranged, {std::string("EMP1"), std::string("01"), std::string("A1")}},
                   "SAILLAVECMB"});
  cases.push_back({"list of a period", Statement{filtered, {}}, "SAILLAVECMB"});
  for (const Case& c : cases) {
    const std::vector<std::string> lines = plan(c.statement);
    ASSERT_FALSE(lines.empty()) << c.name;
    bool searched = false;
    for (const std::string& line : lines) {
      if (engine() == Engine::Sqlite) {
        // A list's source is read as a derived table named SAI; its rows
        // come from the searches inside it.
        EXPECT_FALSE(line.starts_with("SCAN") && line != "SCAN SAI") << c.name << ": " << line;
        searched |= line.starts_with("SEARCH") && line.find(std::string("INDEX ") + c.index) != std::string::npos;
      } else {
        EXPECT_EQ(line.find("Seq Scan"), std::string::npos) << c.name << ": " << line;
        searched |= line.find("Index") != std::string::npos;
      }
    }
    EXPECT_TRUE(searched) << c.name << ": " << lines.front();
  }
}

VELT1_ON_BOTH_ENGINES(BalancePlans);

}  // namespace
}  // namespace velt1::test
