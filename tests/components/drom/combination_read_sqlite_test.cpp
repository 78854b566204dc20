// The one-statement read of a recomputation on SQLite answers what its three
// reads answer one by one, and still searches the combination's indexes.
#include <optional>
#include <string>
#include <vector>

#include "components/drom/balance_store.h"
#include "components/drom/combination_read_sqlite.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using drom::detail::Balance;
using drom::detail::Combination;
using drom::detail::CombinationReads;
using drom::detail::Period;
using drom::detail::PeriodMoves;

// Runs a recomputation's reads of movement lines, stored periods and earlier balance twice, as
// three separate calls and as one SQL statement, and requires equal answers. The fixture seeds the
// same lines and balances under lots L1 and L2, and the tests ask for L1 alone. One test compares
// the answers for several starting periods and choices of reads. The other asks SQLite for the
// statement's query plan and checks which indexes it searches.
class CombinationReadSqlite : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    // Lines and balances of the combination in several periods, out of
    // order, one of them malformed, and of a neighbour that differs in its
    // lot alone.
    for (const char* lot : {"L1", "L2"}) {
      // Period 2024/02 has a CR and a DB line, so its moves must gather two lines into one entry.
      for (const char* line : {"'2024', '04', 'DB', 5, 50", "'2023', '12', 'DB', 7, 14", "'2024', '02', 'CR', 2, 0",
                               "'2024', '02', 'DB', 3, 9", "'2024', '06', 'CR', 1, 0",
                               "'202', '5', 'DB', 4, 8"}) {
        exec(std::string("INSERT INTO MVM (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO, ANO, MES, DB_CR, Q_MVMES,"
                         " COSTO_TOTAL) VALUES ('EMP1', '01', 'A1', '") +
             lot + "', " + line + ")");
      }
      // 2024/05 goes in first, so insertion order cannot pass for period order.
      for (const char* row : {"'2024', '05', 1, 2, 3, 4", "'2023', '11', 10, 1, 2, 0", "'2024', '01', 8, 0, 2, 2.5",
                              "'2024', '03', 4, 4, 1, 1", "'202', '5', 1, 1, 1, 1"}) {
        exec(std::string("INSERT INTO SAI (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO, ANO, MES, Q_INICIAL, EXIST,"
                         " COSTO_I, COSTO) VALUES ('EMP1', '01', 'A1', '") +
             lot + "', " + row + ")");
      }
    }
  }
};

// Renders an answer as one string, so a mismatch prints both answers whole. Entries are written in
// vector order, so a difference in order fails too. An answer with nothing in it reads "previous ;
// moves; stored".
std::string describe(const std::optional<Balance>& previous, const std::vector<PeriodMoves>& moves,
                     const std::vector<Period>& periods) {
  std::string text = "previous ";
  if (previous) {
    text += previous->period.key() + " " + std::to_string(previous->qInicial) + " " +
            std::to_string(previous->exist) + " " + std::to_string(previous->costoI) + " " +
            std::to_string(previous->costo);
  }
  text += "; moves";
  for (const PeriodMoves& m : moves) {
    text += " " + m.period.key() + ":" + std::to_string(m.entries) + "/" + std::to_string(m.exits) + "/" +
            std::to_string(m.entryCost);
  }
  text += "; stored";
  for (const Period& p : periods) text += " " + p.key();
  return text;
}

TEST_P(CombinationReadSqlite, AnswersAsTheSeparateReads) {
  // If the lot were ignored, the L2 rows would be counted in as well.
  const Combination comb{"EMP1", "01", "A1", "", "", "", "", "", "", "", "", "L1"};
  // The starts cover a malformed year, a period before every well-formed row (2023/10), one with
  // lines but no balance (2024/02), two with a balance but no lines (2024/03 and 2024/05), and one
  // after every row (2024/07).
  const Period froms[] = {{"202", "1"}, {"2023", "10"}, {"2024", "02"}, {"2024", "03"}, {"2024", "05"}, {"2024", "07"}};
  for (const Period& from : froms) {
    for (const bool onlyFrom : {false, true}) {
      for (const CombinationReads wanted :
           {CombinationReads{true, true}, CombinationReads{false, true}, CombinationReads{true, false},
            CombinationReads{false, false}}) {
        SCOPED_TRACE(from.key() + (onlyFrom ? " alone" : " on") + (wanted.stored ? " stored" : "") +
                     (wanted.previous ? " previous" : ""));
        std::optional<Balance> previous;
        std::vector<PeriodMoves> moves;
        std::vector<Period> periods;
        ASSERT_FALSE(drom::detail::periodMoves(*conn_, comb, from, onlyFrom, moves));
        // A read that is not wanted leaves its result empty here, so the single statement must add
        // nothing for it either.
        if (wanted.stored) {
          ASSERT_FALSE(drom::detail::storedPeriods(*conn_, comb, from, onlyFrom, periods));
        }
        if (wanted.previous) {
          ASSERT_FALSE(drom::detail::previousBalance(*conn_, comb, from, previous));
        }
        const std::string separate = describe(previous, moves, periods);

        // Filled with what an earlier combination left, as a caller's are.
        std::optional<Balance> previousAtOnce = Balance{{"1999", "01"}, 9, 9, 9, 9};
        // Moves are read under every choice, so this leftover is never cleared by hand; 1999/01 in
        // the final text would mean old content survived.
        std::vector<PeriodMoves> movesAtOnce{{{"1999", "01"}, 9, 9, 9}};
        std::vector<Period> periodsAtOnce{{"1999", "01"}};
        // Parts not wanted start empty to match the separate side. Wanted parts keep their
        // leftovers, which takeCombinationReads has to replace.
        if (!wanted.stored) periodsAtOnce.clear();
        if (!wanted.previous) previousAtOnce.reset();
        const drom::detail::Statement st = drom::detail::combinationReadsStatement(comb, from, onlyFrom, wanted);
        auto rows = conn_->query(st.text, st.params);
        ASSERT_TRUE(
            drom::detail::takeCombinationReads(*rows, wanted, previousAtOnce, movesAtOnce, periodsAtOnce));
        EXPECT_EQ(describe(previousAtOnce, movesAtOnce, periodsAtOnce), separate);
      }
    }
  }
}

TEST_P(CombinationReadSqlite, SearchesTheCombinationsIndexes) {
  const Combination comb{"EMP1", "01", "A1", "", "", "", "", "", "", "", "", "L1"};
  for (const bool onlyFrom : {false, true}) {
    for (const CombinationReads wanted : {CombinationReads{true, true}, CombinationReads{false, true}}) {
      const drom::detail::Statement st =
          drom::detail::combinationReadsStatement(comb, {"2024", "03"}, onlyFrom, wanted);
      auto rows = conn_->query("EXPLAIN QUERY PLAN " + st.text, st.params);
      std::vector<std::string> searches;
      while (rows->next()) {
        // The last column of EXPLAIN QUERY PLAN holds the readable step.
        const std::string line = rows->text(rows->columnCount() - 1);
        // Each arm's rows come from its search as it goes: none is read
        // whole first, none sorted.
        EXPECT_FALSE(line.starts_with("SCAN") && !line.starts_with("SCAN (subquery")) << line;
        EXPECT_EQ(line.find("MATERIALIZE"), std::string::npos) << line;
        // SQLite reports a sort or grouping that no index serves as a TEMP B-TREE.
        EXPECT_EQ(line.find("TEMP B-TREE"), std::string::npos) << line;
        if (line.starts_with("SEARCH")) searches.push_back(line);
      }
      // The loop also ends when a read fails, so the error is checked before the collected steps
      // are trusted.
      ASSERT_TRUE(rows->error().ok());
      // One search for the movement lines, which must come first, and at least one for the
      // balances.
      ASSERT_GE(searches.size(), 2U);
      EXPECT_NE(searches.front().find("INDEX MVMLLAVECMB"), std::string::npos) << searches.front();
      // The balances' indexes that hold the whole combination.
      for (std::size_t i = 1; i < searches.size(); ++i) {
        // The space after SAILLAVE keeps longer index names that merely begin with it from
        // matching.
        const bool combination = searches[i].find("INDEX SAILLAVECMB") != std::string::npos ||
                                 searches[i].find("INDEX SAILLAVE ") != std::string::npos;
        EXPECT_TRUE(combination) << searches[i];
      }
    }
  }
}

// SQLite only, since the plan wording checked above is its own.
INSTANTIATE_TEST_SUITE_P(Engines, CombinationReadSqlite, ::testing::Values(Engine::Sqlite), engineName);

}  // namespace
}  // namespace velt1::test
