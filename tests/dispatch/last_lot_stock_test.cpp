// The stock a posting writes on the lines of the last lot it takes is the
// stock the lot's query reads once the posting's balances are in, however
// the lot's rows stood before it: stored and matching their lines, stored
// and not matching them, carried from an earlier period, split over two
// combinations, or followed by a later period. The SAI buffer ends as that
// query leaves it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dispatch/WinConfPILVehic_posting.h"
#include "dispatch/vehicle_fixture.h"
#include "dispatch/vehicle_stock.h"

namespace velt1::test {
namespace {

class LastLotStockTest : public VehicleDispatchTest {
 protected:
  static std::string saiBuffer() {
    const qb40::SAIRecord& r = qb40::buffers().SAI;
    return fmt::format("{} {}{} {}/{} {} {} {} {}", r.CNSSAI, r.ANO.str(), r.MES.str(), r.LOTENROINTERNO.str(),
                       r.CCOSTO.str(), r.Q_INICIAL, r.EXIST, r.COSTO_I, r.COSTO);
  }
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    auto result = conn_->query(sql);
    while (result->next()) out.push_back(fmt::format("{}", result->real(0)));
    return out;
  }
  static dispatch::VehiclePostingOutcome postDirectly(const std::string& cnspaf) {
    qb40::TRARecord type;
    type.COMPANIA = "EMP1";
    type.TRANS = "02";
    type.PRIORIDAD = "50";
    type.DB_CR = "CR";
    return dispatch::ConfirmarSalidaVehiculo(cnspaf, type);
  }
};

TEST_P(LastLotStockTest, TheLastLotsLinesCarryTheStockItsQueryReadsAfterThePosting) {
  struct Case {
    const char* name;
    std::function<void()> second;  // lot L2's rows
    const char* left;              // what the lot's query reads after taking 7
  };
  // Lot L1 holds 5, so 12 to deliver takes it whole and 7 of L2.
  const std::vector<Case> cases{
      {"stored, matching its lines", [&] { receipt("L", "202403", 10, "L2"); }, "3"},
      {"stored, not matching its lines",
       [&] {
         receipt("L", "202403", 10, "L2");
         exec("UPDATE SAI SET EXIST = 20 WHERE LOTENROINTERNO = 'L2'");
       },
       "3"},
      {"carried from February", [&] { balance("L", "202402", 0, 10, "L2"); }, "3"},
      {"split over two combinations",
       [&] {
         receipt("L", "202403", 10, "L2");
         receipt("L", "202403", 4, "L2", "X");
       },
       "7"},
      {"followed by April",
       [&] {
         receipt("L", "202403", 10, "L2");
         receipt("L", "202404", 5, "L2");
       },
       "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"PAF", "PAFD", "PAFM", "MVM", "MVI", "SAI", "ART", "ARTL", "UNC"}) {
      exec(std::string("DELETE FROM ") + table);
    }
    article("L", 1);
    lot("L", "L1", 5);
    exec("INSERT INTO ARTL (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO) VALUES ('EMP1', '01', 'L', 'L2')");
    c.second();
    request("R1", 12);
    item("R1", {.itemP = "   1", .article = "L", .solicita = 12, .aprobP = 12, .lot = "L1"});
    qb40::buffers().SAI = qb40::SAIRecord{};

    const dispatch::VehiclePostingOutcome outcome = postDirectly("R1");
    ASSERT_TRUE(outcome.committed) << outcome.failure;
    ASSERT_EQ(outcome.itemsPosted, 1);
    const std::string left = saiBuffer();

    qb40::PAFDRecord item;
    item.ARTICULO = "L";
    ASSERT_TRUE(dispatch::readWarehouse("01"));
    ASSERT_TRUE(dispatch::readArticle("01", "L"));
    const double read = dispatch::lotStock(item, "01", "L2");
    EXPECT_EQ(fmt::format("{}", read), c.left);
    EXPECT_EQ(left, saiBuffer());
    // Every line of the lot in March, the posted one included.
    for (const std::string& quantity : column("SELECT CANTIDAD FROM MVM WHERE LOTENROINTERNO = 'L2' AND MES = '03'")) {
      EXPECT_EQ(quantity, c.left);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MVM WHERE LOTE = 'SOLSALIDA' AND LOTENROINTERNO = 'L2'"), "1");
  }
}

VELT1_ON_BOTH_ENGINES(LastLotStockTest);

}  // namespace
}  // namespace velt1::test
