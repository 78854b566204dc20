// The selection lists through the scripted user on both engines: the rows of
// the prepared range, the search entry, and the chosen row left in the
// buffer (or the buffer untouched when cancelled).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/ui/thread_state.h"
#include "support/database_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

class SelectionListTest : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION) VALUES ('EMP1', '01', 'Entrada'), "
         "('EMP1', '02', 'Salida'), ('EMP1', '05', 'Ajuste'), ('EMP2', '01', 'Otra empresa')");
  }
  void TearDown() override {
    user_.finish();
    DatabaseTest::TearDown();
  }

  // Runs the transaction-type list to select, on company EMP1; answers the
  // response and the code left in the buffer.
  void start() {
    user_.start([this] {
      qb40::buffers().TRA = qb40::TRARecord{};
      qb40::buffers().TRA.COMPANIA = "EMP1";
      qb40::buffers().TRA.TRANS = "zz";
      ui::threadState().GlobalRequest = ui::Request::Select;
      tova1::SLCTRA();
      response_ = ui::threadState().GlobalResponse;
      chosen_ = qb40::buffers().TRA.TRANS.str();
    });
    ASSERT_TRUE(user_.waitWindow("Tipos de Transaccion"));
  }

  ui::ScriptedUser user_{failTest()};
  ui::Response response_ = ui::Response::None;
  std::string chosen_;
};

TEST_P(SelectionListTest, ListsTheRangeAndLeavesTheChosenRowInTheBuffer) {
  start();
  std::vector<std::string> codes;
  for (const auto& row : user_.rows("?Browse:1")) codes.push_back(row.at(0) + " " + row.at(1));
  EXPECT_EQ(codes, (std::vector<std::string>{"01 Entrada", "02 Salida", "05 Ajuste"}));
  EXPECT_FALSE(user_.hidden("?Select"));
  ASSERT_TRUE(user_.type("?LOC:Buscar", "03"));
  EXPECT_EQ(user_.selectedRow("?Browse:1"), 3);
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(chosen_, "05");
}

TEST_P(SelectionListTest, CancelLeavesTheBufferAsItWas) {
  start();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(chosen_, "zz");
}

VELT1_ON_BOTH_ENGINES(SelectionListTest);

}  // namespace
}  // namespace velt1::test
