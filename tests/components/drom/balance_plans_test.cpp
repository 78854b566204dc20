// Every read of a recomputation, of VEREXIST and of OCONSUMO searches an
// index of the combination (or item) instead of scanning the lines, on both
// engines.
#include <chrono>
#include <string>
#include <vector>

#include "components/drom/balance_store.h"
#include "components/qb40/tables.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/migrate.h"
#include "platform/db/record_sql.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using drom::detail::Combination;
using drom::detail::Period;
using drom::detail::Statement;

class BalancePlans : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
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
      {"stored periods and earlier balance", drom::detail::tailStatement(comb, period), "SAILLAVECMB"},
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

// A period that filled after the statistics were gathered, when it was
// still empty: the planner, free to scan and told the period holds nothing,
// still ranges the one combination's rows by its index.
class FilledPeriodPlans : public BalancePlans {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    fill("11", 1000);
    ASSERT_TRUE(db::refreshStatistics(*conn_, std::vector<std::string_view>{"MVM", "SAI"}).ok());
    fill("12", 3000);
  }

  // `count` lines of 400 items in one month of 2024, and their balances.
  void fill(const char* month, int count) {
    const db::TableDef& lines = qb40::tableOf<qb40::MVMRecord>();
    const std::string insert = db::insertSql(lines, false);
    ASSERT_TRUE(conn_->begin({}, std::chrono::seconds(5)).ok());
    for (int i = 0; i < count; ++i) {
      qb40::MVMRecord line;
      line.COMPANIA = "EMP1";
      line.BODEGA = "01";
      line.ANO = "2024";
      line.MES = month;
      line.CNSMVI = 1 + i / 10;
      line.ARTICULO = "A" + std::to_string(i % 400);
      line.DB_CR = i % 4 == 3 ? "CR" : "DB";
      line.Q_MVMES = 1 + i % 7;
      std::int64_t number = 0;
      ASSERT_TRUE(conn_->insertReturning(insert, db::insertValues(lines, &line, false), number).ok());
    }
    exec(std::string("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO)"
                     " SELECT COMPANIA, BODEGA, ANO, MES, ARTICULO, 0, SUM(Q_MVMES), 0, 1 FROM MVM WHERE MES = '") +
         month + "' GROUP BY COMPANIA, BODEGA, ANO, MES, ARTICULO");
    ASSERT_TRUE(conn_->commit().ok());
  }
};

TEST_P(FilledPeriodPlans, RecomputationReadsRangeTheCombinationsIndex) {
  const Combination comb{"EMP1", "01", "A7", "", "", "", "", "", "", "", "", ""};
  const Period december{"2024", "12"};
  struct Case {
    const char* name;
    Statement statement;
    std::vector<std::string> indexes;  // any of them: each ranges the item first
  };
  const Case cases[] = {
      {"earlier balance", drom::detail::previousStatement(comb, december), {"SAILLAVECMB"}},
      {"lines per period", drom::detail::movesStatement(comb, december, false), {"MVMLLAVECMB"}},
      {"lines of one period", drom::detail::movesStatement(comb, december, true), {"MVMLLAVECMB"}},
      {"stored periods", drom::detail::storedStatement(comb, december, false), {"SAILLAVECMB"}},
      {"stored periods and earlier balance", drom::detail::tailStatement(comb, december), {"SAILLAVECMB"}},
      {"consumption", drom::detail::consumptionStatement("EMP1", "01", "A7", {"2024", "11"}, december, true),
       {"MVMLLAVEART", "MVMLLAVECMB"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = plan(c.statement);
    std::string whole;
    for (const std::string& line : lines) whole += line + "\n";
    bool ranged = false;
    for (const std::string& index : c.indexes) {
      ranged |= whole.find(engine() == Engine::Sqlite ? "INDEX " + index + " (" : "using " + lower(index) + " ") !=
                std::string::npos;
    }
    EXPECT_TRUE(ranged) << c.name << ":\n" << whole;
    EXPECT_EQ(whole.find(engine() == Engine::Sqlite ? "SCAN" : "Seq Scan"), std::string::npos)
        << c.name << ":\n" << whole;
  }
}

VELT1_ON_BOTH_ENGINES(FilledPeriodPlans);

// A combination with a century of monthly history costs a recomputation's
// reads of its latest period no more index pages than one with a single
// period: each scan starts at the period, not at the combination's first.
class LongHistoryPlans : public BalancePlans {
 protected:
  // The shared buffers the statement touched, as EXPLAIN (ANALYZE, BUFFERS)
  // counts them.
  int buffersOf(const Statement& st) {
    auto rows = conn_->query("EXPLAIN (ANALYZE, BUFFERS, FORMAT JSON) " + st.text, st.params);
    std::string json;
    while (rows->next()) json += rows->text(0);
    EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
    const std::string key = "\"Shared Hit Blocks\": ";
    const std::size_t at = json.find(key);
    return at == std::string::npos ? -1 : std::stoi(json.substr(at + key.size()));
  }
};

TEST_P(LongHistoryPlans, ReadsOfTheLatestPeriodDoNotGrowWithHistory) {
  if (engine() == Engine::Sqlite) GTEST_SKIP() << "buffer counts are PostgreSQL's";
  for (const char* table : {"MVM", "SAI"}) {
    const std::string item = std::string(table) == "MVM" ? ", ARTICULO, DB_CR, Q_MVMES" : ", ARTICULO, EXIST";
    const std::string values = std::string(table) == "MVM" ? ", a, 'DB', 1" : ", a, 1";
    exec(std::string("INSERT INTO ") + table + " (COMPANIA, BODEGA, ANO, MES" + item +
         ") SELECT 'EMP1', '01', y::text, lpad(m::text, 2, '0')" + values +
         " FROM (VALUES ('LONG')) i(a), generate_series(1925, 2024) y, generate_series(1, 12) m"
         " UNION ALL SELECT 'EMP1', '01', '2024', '12'" + values + " FROM (VALUES ('SHORT')) i(a)");
  }
  exec("ANALYZE MVM");
  exec("ANALYZE SAI");
  const Period december{"2024", "12"};
  const auto of = [](const char* item) { return Combination{"EMP1", "01", item, "", "", "", "", "", "", "", "", ""}; };
  struct Case {
    const char* name;
    Statement (*statement)(const Combination&, const Period&);
  };
  const Case cases[] = {
      {"lines per period", [](const Combination& c, const Period& p) { return drom::detail::movesStatement(c, p, false); }},
      {"stored periods", [](const Combination& c, const Period& p) { return drom::detail::storedStatement(c, p, false); }},
      {"earlier balance", [](const Combination& c, const Period& p) { return drom::detail::previousStatement(c, p); }},
      {"stored periods and earlier balance",
       [](const Combination& c, const Period& p) { return drom::detail::tailStatement(c, p); }},
  };
  for (const Case& c : cases) {
    const int shortHistory = buffersOf(c.statement(of("SHORT"), december));
    const int longHistory = buffersOf(c.statement(of("LONG"), december));
    ASSERT_GT(shortHistory, 0) << c.name;
    EXPECT_LE(longHistory, shortHistory + 1) << c.name << ": 1,200 periods of history walked";
  }
}

VELT1_ON_BOTH_ENGINES(LongHistoryPlans);

}  // namespace
}  // namespace velt1::test
