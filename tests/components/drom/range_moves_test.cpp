// The rebuild's one read of a scope's lines summed per combination and
// period, against each combination's own read, on both engines: the sums
// agree to the last bit on values whose sum depends on the order they are
// added in, and the read stands aside where it cannot tell.
#include "components/drom/range_moves.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <optional>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "components/drom/loaded_sums.h"
#include "platform/db/database.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using drom::detail::Combination;
using drom::detail::Period;
using drom::detail::PeriodMoves;

class RangeMovesTest : public DatabaseTest {
 protected:
  void SetUp() override {
    setUpTables();
  }
  void TearDown() override {
    if (conn_ != nullptr) {
      while (conn_->transactionDepth() > 0) conn_->rollback();
    }
    DatabaseTest::TearDown();
  }

  void line(const std::string& warehouse, const std::string& item, const std::string& batch, const std::string& ano,
            const std::string& mes, const std::string& dbcr, double quantity, double cost,
            const std::string& chronology = "") {
    const std::vector<db::Value> values{warehouse, ano, mes, item, batch, dbcr, quantity, cost, chronology};
    const db::DbError error = conn_->execute(
        "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, LOTENROINTERNO, DB_CR, Q_MVMES, COSTO_TOTAL, "
        "CRONOLOGIA) VALUES ('EMP1', $1, $2, $3, 1, $4, $5, $6, $7, $8, $9)",
        values);
    ASSERT_TRUE(error.ok()) << error.fileError;
  }

  // Values from a millionth to a trillion, of either sign, in random order:
  // added in another order their sums would differ in the last digits. The
  // chronology marks order the lines otherwise than their numbers do, as an
  // item's time order would.
  void seed() {
    std::mt19937_64 random(20240301);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-6, 12);
    const auto value = [&] {
      const double v = mantissa(random) * std::pow(10.0, exponent(random));
      return random() % 3 == 0 ? -v : v;
    };
    const char* const kinds[] = {"DB", "CR", "DB", "XX"};
    for (int i = 0; i < 900; ++i) {
      const std::string item = fmt::format("A{}", i % 7);
      // A batch with a trailing blank is a combination of its own.
      const std::string batch = i % 5 == 0 ? "L1" : i % 11 == 0 ? "L1 " : "";
      const std::string mes = fmt::format("{:02}", 2 + i % 4);
      line("01", item, batch, "2024", mes, kinds[random() % 4], value(), value(),
           fmt::format("{:08}", random() % 100000000));
    }
    line("02", "A1", "", "2024", "04", "DB", 1, 1);
    exec("ANALYZE MVM");
    // A table this small would be scanned whole: the planner is kept to
    // the indexes, as on a filled table.
    if (engine() == Engine::Postgres) {
      exec("SET enable_seqscan = off");
      exec("SET enable_bitmapscan = off");
    }
  }

  drom::RebuildEmptiness scope(const Period& period) const {
    drom::RebuildEmptiness e;
    e.company = "EMP1";
    e.warehouse = "01";
    e.period = period;
    return e;
  }

  std::optional<drom::RangeMoves> readRange(const Period& period) {
    EXPECT_TRUE(conn_->begin(std::vector<std::string>{"MVM"}, std::chrono::seconds(1)).ok());
    return drom::RangeMoves::read(*conn_, scope(period));
  }

  static Combination combination(const std::string& warehouse, const std::string& item, const std::string& batch) {
    Combination c;
    c.company = "EMP1";
    c.warehouse = warehouse;
    c.item = item;
    c.batch = batch;
    return c;
  }

  static std::string bits(const std::vector<PeriodMoves>& moves) {
    std::string text;
    for (const PeriodMoves& m : moves) {
      text += fmt::format("{}/{} {:016x} {:016x} {:016x}\n", m.period.ano, m.period.mes,
                          std::bit_cast<std::uint64_t>(m.entries), std::bit_cast<std::uint64_t>(m.exits),
                          std::bit_cast<std::uint64_t>(m.entryCost));
    }
    return text;
  }

  // Every seeded combination's sums from every start period, as the range
  // answers them, are its own read's to the last bit.
  void expectEveryCombinationsOwn(const drom::RangeMoves& range) {
    int compared = 0;
    for (int i = 0; i < 7; ++i) {
      for (const char* batch : {"", "L1", "L1 "}) {
        for (const char* mes : {"03", "04", "05", "06"}) {
          const Combination comb = combination("01", fmt::format("A{}", i), batch);
          const Period from{"2024", mes};
          SCOPED_TRACE(fmt::format("A{} '{}' from {}", i, batch, mes));
          std::vector<PeriodMoves> own;
          ASSERT_FALSE(drom::detail::periodMoves(*conn_, comb, from, false, own).has_value());
          const auto fromRange = range.from(comb, from);
          ASSERT_TRUE(fromRange.has_value());
          EXPECT_EQ(bits(*fromRange), bits(own));
          compared += own.empty() ? 0 : 1;
        }
      }
    }
    EXPECT_GT(compared, 60);
  }
};

TEST_P(RangeMovesTest, EverySumIsTheCombinationsOwnToTheLastBit) {
  seed();
  const std::optional<drom::RangeMoves> range = readRange({"2024", "03"});
  ASSERT_TRUE(range.has_value());
  expectEveryCombinationsOwn(*range);
}

// Where the read cannot tell what a combination's own read answers, it
// answers nothing and the combination reads its own lines.
TEST_P(RangeMovesTest, StandsAsideWhereItCannotTell) {
  seed();
  line("01", "M", "", "2024", "4", "DB", 2, 2);  // a month of one digit
  const std::optional<drom::RangeMoves> range = readRange({"2024", "03"});
  ASSERT_TRUE(range.has_value());
  struct Case {
    const char* name;
    Combination comb;
    Period from;
  };
  const std::vector<Case> cases{
      {"another warehouse", combination("02", "A1", ""), {"2024", "04"}},
      {"from before the period", combination("01", "A1", ""), {"2024", "02"}},
      {"from of a one-digit month", combination("01", "A1", ""), {"2024", "4"}},
      {"a line of a one-digit month", combination("01", "M", ""), {"2024", "03"}},
  };
  for (const Case& c : cases) EXPECT_FALSE(range->from(c.comb, c.from).has_value()) << c.name;
  EXPECT_TRUE(range->from(combination("01", "A1", ""), {"2024", "04"}).has_value());
}

// Without the combination index the combinations' own reads would add
// their lines in another order: the range is not read.
TEST_P(RangeMovesTest, IsNotReadWhereTheCombinationsOwnReadWouldNotWalkTheIndex) {
  seed();
  exec("DROP INDEX MVMLLAVECMB");
  EXPECT_FALSE(readRange({"2024", "03"}).has_value());
}

// The sums added while the lines load, fed in the load's order (by period,
// item and chronology), against each combination's own read; on
// PostgreSQL, and where SQLite's sum() compensates, they are not offered.
class LoadedSumsTest : public RangeMovesTest {
 protected:
  static constexpr const char* kKey =
      "COMPANIA, BODEGA, ARTICULO, SUCURSAL, AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO, SUBGRUPO, LOTENROINTERNO,"
      " ANO, MES";

  std::optional<drom::LoadedSums> start(const Period& period, std::string_view loaded = "202403",
                                        bool onlyPeriod = false) {
    return drom::LoadedSums::start(*conn_, scope(period), "||", loaded, onlyPeriod);
  }

  // Every line the load's text test takes, in the load's order.
  std::optional<drom::RangeMoves> load(drom::LoadedSums& sums, std::string_view loaded = "202403",
                                       std::string_view comparison = ">=") {
    auto rows = conn_->query(std::string("SELECT ") + kKey + sums.columns() +
                             " FROM MVM WHERE COMPANIA = 'EMP1' AND BODEGA = '01' AND ANO || MES " +
                             std::string(comparison) + " '" + std::string(loaded) +
                             "' ORDER BY ANO, MES, ARTICULO, CRONOLOGIA, CNS");
    std::vector<db::Cell> cells(drom::LoadedSums::kKeyCells + drom::LoadedSums::kAddedCells);
    while (rows->next()) {
      rows->cells(cells);
      sums.add(std::span(cells).first<drom::LoadedSums::kKeyCells>(),
               std::span(cells).subspan<drom::LoadedSums::kKeyCells, drom::LoadedSums::kAddedCells>());
    }
    EXPECT_TRUE(rows->error().ok());
    return sums.finish(*conn_);
  }

  // Only SQLite before its sums compensated adds plainly.
  bool offered() const { return engine() == Engine::Sqlite && sqlite3_libversion_number() < 3043000; }
};

TEST_P(LoadedSumsTest, EverySumIsTheCombinationsOwnToTheLastBit) {
  seed();
  std::optional<drom::LoadedSums> sums = start({"2024", "03"});
  if (!offered()) {
    EXPECT_FALSE(sums.has_value());
    return;
  }
  ASSERT_TRUE(sums.has_value());
  const std::optional<drom::RangeMoves> range = load(*sums);
  ASSERT_TRUE(range.has_value());
  expectEveryCombinationsOwn(*range);
}

// The period alone, loaded by its text test, which also takes a line of
// another year and month that join to the same text.
TEST_P(LoadedSumsTest, ThePeriodAloneIsTheCombinationsOwnReadOfIt) {
  seed();
  if (!offered()) {
    EXPECT_FALSE(start({"2024", "04"}, "202404", true).has_value());
    return;
  }
  line("01", "A1", "", "20240", "4", "DB", 7, 7);
  std::optional<drom::LoadedSums> sums = start({"2024", "04"}, "202404", true);
  ASSERT_TRUE(sums.has_value());
  const std::optional<drom::RangeMoves> range = load(*sums, "202404", "=");
  ASSERT_TRUE(range.has_value());
  for (int i = 0; i < 7; ++i) {
    for (const char* batch : {"", "L1", "L1 "}) {
      const Combination comb = combination("01", fmt::format("A{}", i), batch);
      SCOPED_TRACE(fmt::format("A{} '{}'", i, batch));
      std::vector<PeriodMoves> own;
      ASSERT_FALSE(drom::detail::periodMoves(*conn_, comb, {"2024", "04"}, true, own).has_value());
      const auto fromLoad = range->from(comb, {"2024", "04"});
      ASSERT_TRUE(fromLoad.has_value());
      EXPECT_EQ(bits(*fromLoad), bits(own));
    }
  }
}

// Where the loaded lines could differ from the read's, or a value is one
// whose adding is not mirrored, there are no sums.
TEST_P(LoadedSumsTest, AreNotOfferedWhereTheyCouldDiffer) {
  seed();
  if (!offered()) {
    EXPECT_FALSE(start({"2024", "03"}).has_value());
    return;
  }
  EXPECT_FALSE(start({"2024", "3"}).has_value()) << "a one-digit month";
  EXPECT_FALSE(start({"2024", "03"}, "20243").has_value()) << "the period loaded written otherwise";
  EXPECT_FALSE(drom::LoadedSums::start(*conn_, scope({"2024", "03"}), "+", "202403").has_value())
      << "another operator";
  struct Case {
    const char* name;
    std::string statement;
    bool started;
  };
  const std::vector<Case> cases{
      {"a year that extends the period's",
       "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, DB_CR, Q_MVMES) VALUES ('EMP1', '01', '20240',"
       " '1', 1, 'Y', 'DB', 1)",
       false},
      {"a quantity held as text",
       "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, DB_CR, Q_MVMES) VALUES ('EMP1', '01', '2024',"
       " '04', 1, 'T', 'DB', 'mucho')",
       true},
      {"an item holding the parts' separator",
       "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, DB_CR, Q_MVMES) VALUES ('EMP1', '01', '2024',"
       " '04', 1, 'S' || char(31), 'DB', 1)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(conn_->begin(std::vector<std::string>{"MVM"}, std::chrono::seconds(1)).ok());
    exec(c.statement);
    std::optional<drom::LoadedSums> sums = start({"2024", "03"});
    EXPECT_EQ(sums.has_value(), c.started);
    if (sums) {
      EXPECT_FALSE(load(*sums).has_value());
    }
    conn_->rollback();
  }
  std::optional<drom::LoadedSums> sums = start({"2024", "03"});
  ASSERT_TRUE(sums.has_value());
  EXPECT_TRUE(load(*sums).has_value());
}

VELT1_ON_BOTH_ENGINES(RangeMovesTest);
VELT1_ON_BOTH_ENGINES(LoadedSumsTest);

}  // namespace
}  // namespace velt1::test
