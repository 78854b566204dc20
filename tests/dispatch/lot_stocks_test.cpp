// The lot stocks taken from one read of every lot's rows answer each lot as
// the stock query of that lot alone does, the SAI buffer included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatch/vehicle_fixture.h"
#include "dispatch/vehicle_stock.h"
#include "platform/db/database.h"

namespace velt1::test {
namespace {

class LotStocksTest : public VehicleDispatchTest {
 protected:
  // The SAI buffer as the figures a posting takes from it.
  static std::string saiBuffer() {
    const qb40::SAIRecord& r = qb40::buffers().SAI;
    return fmt::format("{} {} {}/{} {} {} {} {} {}", r.CNSSAI, r.ANO.str(), r.LOTENROINTERNO.str(), r.CCOSTO.str(),
                       r.Q_INICIAL, r.EXIST, r.COSTO_I, r.COSTO, r.MES.str());
  }
};

TEST_P(LotStocksTest, EachLotIsWeighedAsItsOwnStockQueryWeighsIt) {
  article("L1", 1);
  lot("L1", "A", 5);                      // a row of the period
  lot("L1", "B", 0);                      // no row at all
  exec("INSERT INTO ARTL (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO) VALUES ('EMP1', '01', 'L1', 'C')");
  balance("L1", "202402", 0, 7, "C", "", "01", 3);  // carried from February
  lot("L1", "D", 4);
  receipt("L1", "202403", 6, "D", "X", "01", 5);    // a second combination of the lot: a summary
  receipt("L1", "202403", 2, "DD");                 // a lot whose code starts as another's
  qb40::PAFDRecord item;
  item.ARTICULO = "L1";
  ASSERT_TRUE(dispatch::readWarehouse("01"));
  ASSERT_TRUE(dispatch::readArticle("01", "L1"));

  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  ASSERT_NE(conn, nullptr);
  dispatch::LotStocks stocks(item, "01");
  const db::Read read = stocks.read();
  stocks.take(*conn->read(read.sql, read.params));
  for (const char* lot : {"A", "B", "C", "D", "DD", "Z", ""}) {
    SCOPED_TRACE(lot);
    const double alone = dispatch::lotStock(item, "01", lot);
    const std::string aloneBuffer = saiBuffer();
    qb40::buffers().SAI = qb40::SAIRecord{};
    EXPECT_EQ(stocks.stock(lot), alone);
    EXPECT_EQ(saiBuffer(), aloneBuffer);
  }
}

TEST_P(LotStocksTest, TheArticlesLotsComeLowestFirstWithTheBufferAtTheLast) {
  article("L2", 1);
  for (const char* code : {"B", "A", "C"}) lot("L2", code, 1);
  std::vector<std::string> lots;
  ASSERT_TRUE(dispatch::readLots("01", "L2", lots).ok());
  EXPECT_EQ(lots, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(qb40::buffers().ARTL.LOTENROINTERNO.str(), "C");
  lots.clear();
  ASSERT_TRUE(dispatch::readLots("01", "NINGUNO", lots).ok());
  EXPECT_TRUE(lots.empty());
}

VELT1_ON_BOTH_ENGINES(LotStocksTest);

}  // namespace
}  // namespace velt1::test
