// A vehicle posting writes the same balances whether its lines are
// recomputed together or one line at a time (forced by a harmless trigger
// on SAI): the same rows, numbered alike, the same lot quantities on the
// lines, whichever item comes first, and a balance write refused in the
// middle of an item, or of an item without lots whose line waits for the
// next item's, ends the run with the same message, leaving nothing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/vehicle_fixture.h"

namespace velt1::test {
namespace {

using Texts = std::vector<std::string>;

class VehicleBalancesTest : public VehicleDispatchTest {
 protected:
  // Article A without lots holding 10 since February; article L with lots
  // L1 and L2 received in March (5 and 10, L2 also holding an April row)
  // and L3 carried from February (20), so that 22 of L takes all three and
  // writes a new March row for L3 only. Any earlier run's rows go first.
  // `lotsFirst` puts L's item before A's.
  void data(bool lotsFirst = false) {
    for (const char* table : {"PAF", "PAFD", "PAFM", "MVM", "MVI", "SAI", "ART", "ARTL", "UNC"}) {
      exec(std::string("DELETE FROM ") + table);
    }
    article("A");
    balance("A", "202402", 0, 10);
    article("L", 1);
    lot("L", "L1", 5);
    lot("L", "L2", 10);
    balance("L", "202404", 10, 0, "L2");
    lot("L", "L3", 0);
    receipt("L", "202402", 20, "L3");
    request("R1", 26);
    item("R1", {.itemP = lotsFirst ? "   2" : "   1", .article = "A", .solicita = 4, .aprobP = 4});
    item("R1", {.itemP = lotsFirst ? "   1" : "   2", .article = "L", .solicita = 22, .aprobP = 22, .lot = "L1"});
  }

  Texts balances() {
    Texts out;
    // Numbers from the run's first row, so that two runs compare.
    for (const auto& r : rows("SELECT CNSSAI - (SELECT MIN(CNSSAI) FROM SAI), ARTICULO, LOTENROINTERNO, ANO || MES, "
                              "Q_INICIAL, EXIST, COSTO_I, COSTO, Q_INICIALR, EXIST_R FROM SAI ORDER BY CNSSAI")) {
      std::string row;
      for (const std::string& value : r) row += value + " ";
      out.push_back(row);
    }
    return out;
  }
  Texts lines() {
    Texts out;
    for (const auto& r : rows("SELECT LOTENROINTERNO, DB_CR, Q_MVMES, CANTIDAD FROM MVM ORDER BY CNS")) {
      out.push_back(fmt::format("{} {} {} {}", r[0], r[1], r[2], r[3]));
    }
    return out;
  }
};

TEST_P(VehicleBalancesTest, TogetherOrOneLineAtATimeTheSameRowsAreWritten) {
  const Texts aFirst{"L1 DB 5 0",   "L2 DB 10 0",  "L3 DB 20 20", " CR 4 4",
                     "L1 CR 5 5",   "L2 CR 10 10", "L3 CR 7 13",  " CR 3 3"};
  const Texts lotsFirst{"L1 DB 5 0",   "L2 DB 10 0", "L3 DB 20 20", "L1 CR 5 5",
                        "L2 CR 10 10", "L3 CR 7 13", " CR 4 4",     " CR 3 3"};
  for (bool lots : {false, true}) {
    SCOPED_TRACE(lots ? "lot item first" : "item without lots first");
    std::vector<Texts> written;
    for (bool alone : {false, true}) {
      SCOPED_TRACE(alone ? "one line at a time" : "together");
      data(lots);
      // M, last, holds rows from March to May, more than a walk back from
      // its last row reads at once, and February's before them.
      article("M");
      for (const char* period : {"202402", "202403", "202404", "202405"}) {
        balance("M", period, period == std::string("202402") ? 0 : 10, period == std::string("202402") ? 10 : 0);
      }
      item("R1", {.itemP = "   3", .article = "M", .solicita = 3, .aprobP = 3});
      recomputeOneAtATime(alone);
      EXPECT_TRUE(post("R1").empty());
      written.push_back(balances());
      written.push_back(lines());
    }
    EXPECT_EQ(written[0], written[2]);
    EXPECT_EQ(written[1], written[3]);
    EXPECT_EQ(stocks("L"), (Texts{"202402 L3 =20", "202403 L1 =0", "202403 L2 =0", "202403 L3 =13",
                                  "202404 L2 =0"}));
    EXPECT_EQ(stocks("A"), (Texts{"202402  =10", "202403  =6"}));
    EXPECT_EQ(stocks("M"), (Texts{"202402  =10", "202403  =7", "202404  =7", "202405  =7"}));
    EXPECT_EQ(written[1], lots ? lotsFirst : aFirst);
  }
}

// A's second item, right after the first, reads A's stock after the first
// item's line, still waiting to be recomputed when it comes: it finds 6,
// not February's 10.
TEST_P(VehicleBalancesTest, AnItemReadsTheStockLeftByTheLineBeforeIt) {
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "one line at a time" : "together");
    data(true);
    item("R1", {.itemP = "   3", .article = "A", .solicita = 7, .aprobP = 7});
    recomputeOneAtATime(alone);
    EXPECT_EQ(post("R1", 1), (Texts{"Q mayor que Existencia EN BODEGA A"}));
    EXPECT_EQ(stocks("A"), (Texts{"202402  =10", "202403  =6"}));
    EXPECT_EQ(lines().size(), 7U);
  }
}

TEST_P(VehicleBalancesTest, ARefusedBalanceEndsTheRunAsItDoesOneLineAtATime) {
  // The combination's March row cannot be written: it holds a row already.
  // L3 is refused in the middle of its item; A, whose line waits for L's,
  // with L's lines queued after it, or as the run's last item.
  struct Case {
    const char* refused;
    bool lotsFirst;
  };
  for (const Case& c : {Case{"LOTENROINTERNO = 'L3'", false}, Case{"ARTICULO = 'A'", false},
                        Case{"ARTICULO = 'A'", true}}) {
    SCOPED_TRACE(std::string(c.refused) + (c.lotsFirst ? ", lot item first" : ""));
    data(c.lotsFirst);
    exec(std::string("CREATE UNIQUE INDEX sai_refuse ON SAI (COMPANIA) WHERE ") + c.refused);
    std::vector<Texts> seen;
    for (bool alone : {false, true}) {
      SCOPED_TRACE(alone ? "one line at a time" : "together");
      recomputeOneAtATime(alone);
      const Texts before = balances();
      const Texts linesBefore = lines();
      seen.push_back(post("R1", 1));
      EXPECT_EQ(balances(), before);
      EXPECT_EQ(lines(), linesBefore);
      EXPECT_EQ(count("PAFM"), "0");
      EXPECT_EQ(count("MVI"), "0");
      EXPECT_EQ(numbers("SELECT TRAMITE, Q_T_APROBADA FROM PAF"), (Texts{"1", "0"}));
    }
    exec("DROP INDEX sai_refuse");
    ASSERT_EQ(seen[0].size(), 1U);
    EXPECT_EQ(seen[0][0].rfind("ERROR AL ACTUALIZAR SAI ", 0), 0U) << seen[0][0];
    EXPECT_EQ(seen[0], seen[1]);
  }
}

// A's line waits for L's when one of L's writes is refused: the run stops
// with that write's own text, as it does one line at a time, and leaves
// nothing.
TEST_P(VehicleBalancesTest, AWriteRefusedWhileALineWaitsStopsWithItsOwnText) {
  struct Case {
    const char* table;
    const char* stop;
  };
  for (const Case& c : {Case{"PAFM", "ERROR AL INSERTAR EN PAFM "}, Case{"MVM", "ERROR AL INSERTAR EN MVM "}}) {
    SCOPED_TRACE(c.table);
    const std::string when = c.table == std::string("MVM") ? "NEW.LOTENROINTERNO = 'L2'" : "NEW.CANTIDAD > 0";
    std::vector<Texts> seen;
    for (bool alone : {false, true}) {
      SCOPED_TRACE(alone ? "one line at a time" : "together");
      data();
      if (engine() == Engine::Sqlite) {
        exec(fmt::format("CREATE TRIGGER refuse_write BEFORE INSERT ON {} WHEN {} BEGIN SELECT RAISE(ABORT, "
                         "'rehusado'); END",
                         c.table, when));
      } else {
        exec("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rehusado'; "
             "END $$ LANGUAGE plpgsql");
        exec(fmt::format("CREATE TRIGGER refuse_write BEFORE INSERT ON {} FOR EACH ROW WHEN ({}) EXECUTE FUNCTION "
                         "refuse_write()",
                         c.table, when));
      }
      recomputeOneAtATime(alone);
      const Texts before = balances();
      seen.push_back(post("R1", 1));
      EXPECT_EQ(balances(), before);
      EXPECT_EQ(lines().size(), 3U);
      EXPECT_EQ(count("PAFM"), "0");
      EXPECT_EQ(count("MVI"), "0");
      EXPECT_EQ(numbers("SELECT TRAMITE, Q_T_APROBADA FROM PAF"), (Texts{"1", "0"}));
      exec(std::string("DROP TRIGGER refuse_write") + (engine() == Engine::Sqlite ? "" : " ON ") +
           (engine() == Engine::Sqlite ? "" : c.table));
    }
    ASSERT_EQ(seen[0].size(), 1U);
    EXPECT_EQ(seen[0][0].rfind(c.stop, 0), 0U) << seen[0][0];
    EXPECT_NE(seen[0][0].find("rehusado"), std::string::npos) << seen[0][0];
    EXPECT_EQ(seen[0], seen[1]);
  }
}

VELT1_ON_BOTH_ENGINES(VehicleBalancesTest);

}  // namespace
}  // namespace velt1::test
