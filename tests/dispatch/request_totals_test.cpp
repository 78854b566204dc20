// A request's totals recomputed from its items on both engines: the sums,
// the state written whatever it was, a request without items, and a failed
// update that leaves the request as it was.
#include "dispatch/request_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// Holds one request, R1, whose stored totals start at 99 and 1. No case expects those figures
// after a recomputation, so a result left unwritten shows.
class RequestTotalsTest : public SignedOnTest {
 protected:
  // Both tables are emptied first, so that the cases of one test can reuse R1 and the same item
  // numbers.
  void request(const std::string& state) {
    exec("DELETE FROM PAF");
    exec("DELETE FROM PAFD");
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, Q_T_PEDIDA, Q_T_APROBADA) VALUES "
         "('R1', 'EMP1', '01', '00000123', '" + state + "', 99, 1)");
  }
  void item(const std::string& number, double requested, double delivered) {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T) VALUES ('R1', '" + number +
         "', 'A', " + std::to_string(requested) + ", " + std::to_string(delivered) + ")");
  }
  // Totals are read in hundredths as integers, so both engines give the same text: 0.75 reads as
  // 75.
  std::string totals() {
    const std::vector<std::string> row = firstRow(
        "SELECT CAST(Q_T_PEDIDA * 100 AS INTEGER), CAST(Q_T_APROBADA * 100 AS INTEGER), TRAMITE FROM PAF");
    return row.empty() ? "(sin filas)" : row[0] + "|" + row[1] + "|" + row[2];
  }
};

TEST_P(RequestTotalsTest, AreTheItemsSumsAndTheStateFollowsThem) {
  struct Case {
    const char* name;
    std::string state;
    std::vector<std::pair<double, double>> items;
    std::string totals;
  };
  // The state follows the new sums, not the old state: 10 of 10 delivered gives 2, 4 of 10 gives 1
  // even where it was 3, and no items gives 2, since 0 of 0 leaves nothing pending.
  const std::vector<Case> cases{
      {"all delivered", "1", {{6, 6}, {4, 4}}, "1000|1000|2"},
      {"part delivered", "1", {{6, 4}, {4, 0}}, "1000|400|1"},
      {"part delivered, cancelled before", "3", {{6, 4}, {4, 0}}, "1000|400|1"},
      {"no items", "1", {}, "0|0|2"},
      {"hundredths", "1", {{0.25, 0.25}, {0.5, 0.5}}, "75|75|2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    request(c.state);
    int n = 0;
    for (const auto& [requested, delivered] : c.items) item("000" + std::to_string(++n), requested, delivered);
    EXPECT_TRUE(dispatch::RecalcularTotalesSolicitud("R1"));
    EXPECT_EQ(totals(), c.totals);
  }
}

// The item alone would give 600|600|2, so reading 9900|100|1 shows that neither the totals nor the
// state were written.
TEST_P(RequestTotalsTest, AFailedUpdateWritesNothing) {
  request("1");
  item("0001", 6, 6);
  refuseWrites("refuse", "UPDATE", "PAF", {}, "rechazado");
  EXPECT_FALSE(dispatch::RecalcularTotalesSolicitud("R1"));
  EXPECT_EQ(totals(), "9900|100|1");
}

VELT1_ON_BOTH_ENGINES(RequestTotalsTest);

}  // namespace
}  // namespace velt1::test
