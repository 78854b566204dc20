// What the posting relies on of the business-function library, on both
// engines: the stock call leaves the period's balance row (found or carried)
// in the SAI buffer, the recomputation of a fetched line runs in the
// caller's transaction, and the identity read-back names the line just
// inserted.
#include <gtest/gtest.h>

#include <string>

#include "components/qb40/globals.h"
#include "dispatch/posting_fixture.h"
#include "interfaces/drom.h"
#include "platform/db/transaction.h"

namespace velt1::test {
namespace {

class PostingServicesTest : public PostingTest {};

TEST_P(PostingServicesTest, TheStockCallLeavesThePeriodsBalanceRow) {
  exec("UPDATE SAI SET COSTO_I = 2 WHERE ARTICULO = 'A'");
  exec("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO) VALUES "
       "('01', '05', '2025', '03', 'B', 3, 1, 1.5, 1.25)");
  struct Case {
    const char* item;
    double stock;
    double cost;
    double initialCost;
  };
  // A has no March row: its February row is carried, its cost becoming the
  // opening cost.
  for (const Case& c : {Case{"A", 60, 2.5, 2.5}, Case{"B", 4, 1.25, 1.5}}) {
    SCOPED_TRACE(c.item);
    drom::StockQueryGroup group;
    EXPECT_EQ(drom::VEREXIST("05", c.item, "2025", "03", group, 0, 0, 0, 1), c.stock);
    const qb40::SAIRecord& row = qb40::buffers().SAI;
    EXPECT_EQ(row.ANO, "2025");
    EXPECT_EQ(row.MES, "03");
    EXPECT_EQ(row.COSTO, c.cost);
    EXPECT_EQ(row.COSTO_I, c.initialCost);
  }
}

TEST_P(PostingServicesTest, TheRecomputationJoinsTheCallersTransaction) {
  qb40::Buffers& b = qb40::buffers();
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  ASSERT_NE(conn, nullptr);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "committed" : "rolled back");
    db::Transaction work(*conn, {"MVM", "SAI"}, std::chrono::seconds(1));
    ASSERT_TRUE(work.active());
    b.MVM = qb40::MVMRecord{};
    b.MVM.COMPANIA = "01";
    b.MVM.BODEGA = "05";
    b.MVM.ANO = "2025";
    b.MVM.MES = "03";
    b.MVM.CNSMVI = 9;
    b.MVM.TRANS = "SD";
    b.MVM.ARTICULO = "A";
    b.MVM.Q_MVMES = 10;
    b.MVM.DB_CR = "CR";
    ASSERT_EQ(qb40::managers().MVM.insert(), Level::Benign);
    const std::int32_t number = drom::O_TRAE_IDENT("MVM", 1, 0);
    EXPECT_GT(number, 0);
    EXPECT_EQ(number, b.MVM.CNSMVM);
    b.MVM = qb40::MVMRecord{};
    b.MVM.COMPANIA = "01";
    b.MVM.BODEGA = "05";
    b.MVM.CNSMVI = 9;
    b.MVM.CNSMVM = number;
    ASSERT_EQ(qb40::managers().MVM.tryFetch("MVMLLAVE"), Level::Benign) << "the line just inserted";
    drom::TraQueue tra;
    drom::TrcQueue trc;
    drom::SaiQueue sai;
    drom::MvmQueue mvm;
    drom::StockQueryGroup group;
    ASSERT_EQ(drom::SALDOARTAB(1, group, tra, trc, sai, mvm, 0, "05", "2025", "03"), Level::Benign);
    EXPECT_EQ(conn->transactionDepth(), 1) << "still the caller's transaction";
    if (keep) {
      ASSERT_TRUE(work.commit().ok());
    } else {
      work.rollback();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAI WHERE ARTICULO = 'A' AND MES = '03'"), keep ? "1" : "0");
  }
  EXPECT_EQ(number("SELECT Q_INICIAL + EXIST FROM SAI WHERE ARTICULO = 'A' AND MES = '03'"), 50);
}

VELT1_ON_BOTH_ENGINES(PostingServicesTest);

}  // namespace
}  // namespace velt1::test
