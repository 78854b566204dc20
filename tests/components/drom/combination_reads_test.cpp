// A recomputation's reads in one go give the stored periods and the earlier
// row exactly as the two reads of their own do, on both engines: however
// many rows lie from the period on, with or without an earlier one, beside
// a neighbouring combination, and with periods not written as four and two
// digits.
#include <optional>
#include <string>
#include <vector>

#include "components/drom/balance_store.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using drom::detail::Balance;
using drom::detail::Combination;
using drom::detail::Period;
using drom::detail::PeriodMoves;

class RecomputationReads : public DatabaseTest {
 protected:
  void SetUp() override {
    setUpTables();
  }

  // A balance row of item `item` (every classifier blank) with figures
  // drawn from n.
  void addRow(const std::string& item, const std::string& ano, const std::string& mes, int n) {
    exec("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO) VALUES ('EMP1', '01', '" +
         ano + "', '" + mes + "', '" + item + "', " + std::to_string(n) + ", " + std::to_string(n * 2 + 1) + ", " +
         std::to_string(n % 3) + ", " + std::to_string(n * 0.25) + ")");
  }
};

TEST_P(RecomputationReads, OneGoReadsAsTheReadsOfTheirOwn) {
  struct Case {
    const char* name;
    std::vector<Period> rows;  // of item A1
    Period from;
  };
  const Case cases[] = {
      {"no row", {}, {"2024", "03"}},
      {"earlier rows only", {{"2023", "11"}, {"2024", "01"}, {"2024", "02"}}, {"2024", "03"}},
      {"the period and earlier", {{"2024", "01"}, {"2024", "03"}}, {"2024", "03"}},
      {"two from the period on, then an earlier", {{"2023", "12"}, {"2024", "03"}, {"2024", "05"}}, {"2024", "03"}},
      {"two from the period on, none earlier", {{"2024", "03"}, {"2024", "07"}}, {"2024", "03"}},
      {"three from the period on, none earlier", {{"2024", "03"}, {"2024", "04"}, {"2024", "09"}}, {"2024", "03"}},
      {"many from the period on, then earlier",
       {{"2023", "01"}, {"2023", "12"}, {"2024", "03"}, {"2024", "04"}, {"2024", "06"}, {"2025", "01"}},
       {"2024", "02"}},
      {"after the last row", {{"2023", "01"}, {"2023", "12"}}, {"2025", "01"}},
      {"malformed periods", {{"0202", "05"}, {"2024", "1"}, {"2024", "13"}, {"2024", " 2"}, {"202", "12"}},
       {"2024", "02"}},
      {"a malformed period asked for", {{"2024", "01"}, {"2024", "02"}, {"2024", "1"}}, {"2024", "1"}},
  };
  const Combination comb{"EMP1", "01", "A1", "", "", "", "", "", "", "", "", ""};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM SAI");
    int n = 1;
    for (const Period& p : c.rows) addRow("A1", p.ano, p.mes, n++);
    // A neighbour's rows lie on both sides of every row of the combination.
    for (const char* ano : {"2023", "2024", "2025"}) addRow("A2", ano, "03", n++);
    addRow("A0", "2024", "04", n++);

    std::vector<Period> periods;
    std::optional<Balance> previous;
    std::vector<PeriodMoves> moves;
    ASSERT_FALSE(drom::detail::readCombination(*conn_, comb, c.from, false, {}, previous, moves, periods));

    std::vector<Period> ownPeriods;
    std::optional<Balance> ownPrevious;
    ASSERT_FALSE(drom::detail::storedPeriods(*conn_, comb, c.from, false, ownPeriods));
    ASSERT_FALSE(drom::detail::previousBalance(*conn_, comb, c.from, ownPrevious));

    std::vector<std::string> got, wanted;
    for (const Period& p : periods) got.push_back(p.ano + "/" + p.mes);
    for (const Period& p : ownPeriods) wanted.push_back(p.ano + "/" + p.mes);
    EXPECT_EQ(got, wanted);
    ASSERT_EQ(previous.has_value(), ownPrevious.has_value());
    if (previous) {
      EXPECT_EQ(previous->period.ano + "/" + previous->period.mes, ownPrevious->period.ano + "/" + ownPrevious->period.mes);
      EXPECT_EQ(previous->qInicial, ownPrevious->qInicial);
      EXPECT_EQ(previous->exist, ownPrevious->exist);
      EXPECT_EQ(previous->costoI, ownPrevious->costoI);
      EXPECT_EQ(previous->costo, ownPrevious->costo);
    }
  }
}

VELT1_ON_BOTH_ENGINES(RecomputationReads);

}  // namespace
}  // namespace velt1::test
