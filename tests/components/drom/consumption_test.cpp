// Consumed quantity and value of an item over a period range, on both
// engines.
#include <vector>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Checks drom::OCONSUMO against a small set of stock lines inserted afresh before the test. The
// fixture selects company EMP1 through a global, then writes each line through the shared MVM
// buffer and its manager. The test passes only warehouse, item, range and measure, so the company
// must already be set when it calls.
class Consumption : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    // Kept so that TearDown can put the global back after the test.
    savedCompany_ = GLO::CIAUSR.get();
    GLO::CIAUSR.set("EMP1");
    line("EMP1", "01", "A1", "2024", "02", "CR", 3, 2.40);
    line("EMP1", "01", "A1", "2024", "03", "CR", 2, 2.70);
    // Not consumption of A1 in warehouse 01 of EMP1: an entry, another
    // warehouse, another company, another item, a period outside.
    line("EMP1", "01", "A1", "2024", "03", "DB", 50, 1.00);
    line("EMP1", "02", "A1", "2024", "03", "CR", 40, 1.00);
    line("EMP2", "01", "A1", "2024", "03", "CR", 30, 1.00);
    line("EMP1", "01", "B1", "2024", "03", "CR", 20, 1.00);
    line("EMP1", "01", "A1", "2024", "04", "CR", 10, 1.00);
    // Outside the ranges within 2024, but the range 202312 to 202402 crosses the year and takes
    // it: 9 + 3 = 12.
    line("EMP1", "01", "A1", "2023", "12", "CR", 9, 1.00);
  }
  void TearDown() override {
    GLO::CIAUSR.set(savedCompany_);
    DatabaseTest::TearDown();
  }

  void line(const char* company, const char* warehouse, const char* item, const char* ano, const char* mes,
            const char* dbcr, double quantity, double cost) {
    qb40::MVMRecord& m = qb40::buffers().MVM;
    // Clears whatever the previous line left in the shared buffer.
    m = qb40::MVMRecord{};
    m.COMPANIA = company;
    m.BODEGA = warehouse;
    m.ARTICULO = item;
    m.ANO = ano;
    m.MES = mes;
    m.DB_CR = dbcr;
    m.Q_MVMES = quantity;
    m.COSTO = cost;
    m.COSTO_TOTAL = quantity * cost;
    // A failed assertion leaves only this helper, so SetUp goes on to the next line; GoogleTest
    // then skips the test body.
    ASSERT_EQ(qb40::managers().MVM.insert(), Level::Benign);
  }

  Text<20> savedCompany_;
};

TEST_P(Consumption, SumsTheExitLinesOfTheRangeBothEndsIncluded) {
  struct Case {
    const char* from;
    const char* to;
    const char* measure;
    double expected;
  };
  // "C" expects quantities, 3 + 2 = 5, and "V" values, 3 × 2.40 + 2 × 2.70 = 12.60. A reversed
  // range or an unknown measure gives 0.
  const Case cases[] = {
      {"202402", "202403", "C", 5},       {"202402", "202403", "V", 12.60},
      {"202403", "202403", "C", 2},       {"202402", "202402", "V", 7.20},
      {"202403", "202402", "C", 0},       {"202312", "202402", "C", 12},
      {"202401", "202401", "C", 0},       {"202402", "202403", "c", 5},
      {"202402", "202403", "X", 0},
  };
  for (const Case& c : cases) {
    const std::string from = c.from, to = c.to;
    EXPECT_NEAR(drom::OCONSUMO("01", "A1", "", from.substr(0, 4), from.substr(4), to.substr(0, 4), to.substr(4),
                               "UNICO", c.measure),
                c.expected, 1e-9)
        << c.from << "-" << c.to << " " << c.measure;
  }
  // Months as plain numbers, and the grouping, are accepted.
  EXPECT_NEAR(drom::OCONSUMO("01", "A1", "GRUPO1", "2024", "2", "2024", "3", "UNICO", "C"), 5, 1e-9);
}

VELT1_ON_BOTH_ENGINES(Consumption);

}  // namespace
}  // namespace velt1::test
