// The line sums that the PostgreSQL load adds where no order of adding can
// change them: the test of exactness against every order, and the sums of
// a seeded table against each combination's own read, to the last bit.
#include "components/drom/exact_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/db/database.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using drom::detail::Combination;
using drom::detail::Period;
using drom::detail::PeriodMoves;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

double summed(const std::vector<double>& terms) {
  drom::ExactSum sum;
  for (double t : terms) sum.add(t);
  return sum.value();
}

// Sets said to be exact give the same bits in every order tried; the
// others include sets whose order does change the sum.
TEST(ExactSum, IsSaidExactOnlyWhereEveryOrderAddsAlike) {
  const double big = std::ldexp(1.0, 51);
  struct Case {
    const char* name;
    std::vector<double> terms;
    bool exact;
  };
  const std::vector<Case> cases{
      {"integers of either sign", {7, -3, 120000, 5, -99999, 1}, true},
      {"quarters and halves", {0.25, 1.5, -0.75, 1024.5}, true},
      {"near the 53 bits", {big, 1, 3, -2}, true},
      {"past the 53 bits", {2 * big, 1, 1}, false},
      {"a third of a unit", {1.0 / 3, 2, 5}, false},
      {"tenths", {0.1, 0.2, 0.3}, false},
      {"a large value and small ones", {1e16, 1, -1e16, 1}, false},
      {"negative zeros only", {-0.0, -0.0}, true},
      {"zeros of both signs", {-0.0, 0.0, -0.0}, true},
      {"an infinity", {1, std::numeric_limits<double>::infinity()}, false},
      {"not a number", {1, std::numeric_limits<double>::quiet_NaN()}, false},
      {"nothing", {}, true},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drom::ExactSum sum;
    for (double t : c.terms) sum.add(t);
    EXPECT_EQ(sum.exact(), c.exact);
    if (!c.exact) continue;
    std::vector<double> order = c.terms;
    for (int k = 0; k < 50; ++k) {
      std::shuffle(order.begin(), order.end(), random);
      EXPECT_EQ(bitsOf(summed(order)), bitsOf(sum.value()));
    }
  }
  // The order does matter for one of the sets told apart.
  EXPECT_NE(bitsOf(summed({1e16, 1, -1e16, 1})), bitsOf(summed({1e16, -1e16, 1, 1})));
  EXPECT_EQ(bitsOf(summed({-0.0, -0.0})), bitsOf(-0.0));
}

class ExactSumsTest : public DatabaseTest {
 protected:
  void SetUp() override { setUpTables(); }
  void TearDown() override {
    if (conn_ != nullptr) {
      while (conn_->transactionDepth() > 0) conn_->rollback();
    }
    DatabaseTest::TearDown();
  }

  void line(const std::string& item, const std::string& ano, const std::string& mes, const std::string& dbcr,
            double quantity, double cost, const std::string& chronology = "") {
    const std::vector<db::Value> values{ano, mes, item, dbcr, quantity, cost, chronology};
    const db::DbError error = conn_->execute(
        "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, DB_CR, Q_MVMES, COSTO_TOTAL, CRONOLOGIA) "
        "VALUES ('EMP1', '01', $1, $2, 1, $3, $4, $5, $6, $7)",
        values);
    ASSERT_TRUE(error.ok()) << error.fileError;
  }

  // Whole numbers up to 2^40 and quarters, of either sign, in an order
  // other than their numbers' (the chronology); A5 also has a tenth and a
  // fifth in April, whose sum is not exact.
  void seed() {
    std::mt19937_64 random(20240301);
    std::uniform_int_distribution<std::int64_t> whole(-(std::int64_t{1} << 40), std::int64_t{1} << 40);
    const auto value = [&] { return random() % 2 == 0 ? static_cast<double>(whole(random)) : (random() % 997) / 4.0; };
    const char* const kinds[] = {"DB", "CR", "DB", "XX"};
    for (int i = 0; i < 600; ++i) {
      line(fmt::format("A{}", i % 6), "2024", fmt::format("{:02}", 2 + i % 4), kinds[random() % 4], value(), value(),
           fmt::format("{:08}", random() % 100000000));
    }
    line("A5", "2024", "04", "DB", 0.1, 0.1);
    line("A5", "2024", "04", "DB", 0.2, 0.2);
    line("Z", "2024", "04", "DB", -0.0, -0.0);
  }

  static drom::RebuildEmptiness scope(const Period& period) {
    drom::RebuildEmptiness e;
    e.company = "EMP1";
    e.warehouse = "01";
    e.period = period;
    return e;
  }
  static Combination combination(const std::string& item) {
    Combination c;
    c.company = "EMP1";
    c.warehouse = "01";
    c.item = item;
    return c;
  }

  std::optional<drom::ExactSums> start(const Period& period, bool onlyPeriod, std::string_view loaded = {}) {
    const std::string text = loaded.empty() ? period.key() : std::string(loaded);
    return drom::ExactSums::start(*conn_, scope(period), "||", text, onlyPeriod);
  }

  // Every line the load's text test takes, in an order of the load's kind.
  std::optional<drom::RangeMoves> load(drom::ExactSums& sums, const Period& period, bool onlyPeriod, bool whole) {
    auto rows = conn_->query(
        "SELECT COMPANIA, BODEGA, ARTICULO, SUCURSAL, AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO, SUBGRUPO, "
        "LOTENROINTERNO, ANO, MES" + sums.columns() + " FROM MVM WHERE COMPANIA = 'EMP1' AND BODEGA = '01' AND "
        "ANO || MES " + (onlyPeriod ? "=" : ">=") + " '" + period.key() + "' ORDER BY ANO, MES, CRONOLOGIA, CNS");
    std::vector<db::Cell> cells(drom::ExactSums::kKeyCells + drom::ExactSums::kAddedCells);
    while (rows->next()) {
      rows->cells(cells);
      sums.add(std::span(cells).first<drom::ExactSums::kKeyCells>(),
               std::span(cells).subspan<drom::ExactSums::kKeyCells, drom::ExactSums::kAddedCells>());
    }
    EXPECT_TRUE(rows->error().ok());
    return sums.finish(whole);
  }

  static std::string bits(const std::vector<PeriodMoves>& moves) {
    std::string text;
    for (const PeriodMoves& m : moves) {
      text += fmt::format("{}/{} {:016x} {:016x} {:016x}\n", m.period.ano, m.period.mes, bitsOf(m.entries),
                          bitsOf(m.exits), bitsOf(m.entryCost));
    }
    return text;
  }
};

// From the range and of the period alone: each exact combination's sums
// are its own read's to the last bit (Z's negative zeros too); A5 is left
// to its own read, and a finish that must answer every combination answers
// none.
TEST_P(ExactSumsTest, EveryExactSumIsTheCombinationsOwnToTheLastBit) {
  seed();
  if (engine() == Engine::Sqlite) {
    EXPECT_FALSE(start({"2024", "03"}, false).has_value());
    return;
  }
  for (const bool onlyPeriod : {false, true}) {
    const Period period{"2024", onlyPeriod ? "04" : "03"};
    SCOPED_TRACE(onlyPeriod ? "the period alone" : "from the period on");
    std::optional<drom::ExactSums> sums = start(period, onlyPeriod);
    ASSERT_TRUE(sums.has_value());
    const std::optional<drom::RangeMoves> range = load(*sums, period, onlyPeriod, false);
    ASSERT_TRUE(range.has_value());
    for (const char* item : {"A0", "A1", "A2", "A3", "A4", "A5", "Z", "NONE"}) {
      for (const char* mes : {"03", "04", "05"}) {
        const Period from{"2024", mes};
        if (onlyPeriod && from != period) continue;
        SCOPED_TRACE(fmt::format("{} from {}", item, mes));
        const auto found = range->from(combination(item), from);
        if (std::string_view(item) == "A5" || from < period) {
          EXPECT_FALSE(found.has_value());
          continue;
        }
        ASSERT_TRUE(found.has_value());
        std::vector<PeriodMoves> own;
        ASSERT_FALSE(drom::detail::periodMoves(*conn_, combination(item), from, onlyPeriod, own).has_value());
        EXPECT_EQ(bits(*found), bits(own));
      }
    }
    std::optional<drom::ExactSums> again = start(period, onlyPeriod);
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(load(*again, period, onlyPeriod, true).has_value());
  }
  exec("DELETE FROM MVM WHERE ARTICULO = 'A5'");
  std::optional<drom::ExactSums> sums = start({"2024", "03"}, false);
  ASSERT_TRUE(sums.has_value());
  EXPECT_TRUE(load(*sums, {"2024", "03"}, false, true).has_value());
}

// Where the loaded lines could differ from the reads', or the figures are
// not written in full, there are no sums; a line of a malformed period
// leaves its combination alone to its own read.
TEST_P(ExactSumsTest, AreNotOfferedWhereTheyCouldDiffer) {
  seed();
  if (engine() == Engine::Sqlite) {
    EXPECT_FALSE(start({"2024", "03"}, false).has_value());
    return;
  }
  EXPECT_FALSE(start({"2024", "3"}, false).has_value()) << "a one-digit month";
  EXPECT_FALSE(start({"2024", "03"}, false, "20243").has_value()) << "the period loaded written otherwise";
  EXPECT_FALSE(drom::ExactSums::start(*conn_, scope({"2024", "03"}), "+", "202403").has_value())
      << "another operator";
  ASSERT_TRUE(conn_->begin(std::vector<std::string>{"MVM"}, std::chrono::seconds(1)).ok());
  exec("SET LOCAL extra_float_digits = 0");
  EXPECT_FALSE(start({"2024", "03"}, false).has_value()) << "figures rounded";
  conn_->rollback();

  line("A1", "2024", "4", "DB", 1, 1);
  std::optional<drom::ExactSums> sums = start({"2024", "03"}, false);
  ASSERT_TRUE(sums.has_value());
  const std::optional<drom::RangeMoves> range = load(*sums, {"2024", "03"}, false, false);
  ASSERT_TRUE(range.has_value());
  EXPECT_FALSE(range->from(combination("A1"), {"2024", "03"}).has_value());
  EXPECT_TRUE(range->from(combination("A2"), {"2024", "03"}).has_value());
}

VELT1_ON_BOTH_ENGINES(ExactSumsTest);

}  // namespace
}  // namespace velt1::test
