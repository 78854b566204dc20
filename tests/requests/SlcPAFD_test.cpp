// The pending-item selection list through the scripted user on both
// engines: which requests it lists, the item rows and their warehouse's
// description, the title by query type, and what each button hands back.
#include "requests/SlcPAFD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "requests/request_globals.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Articulos Pendientes";

struct Outcome {
  ui::Response response = ui::Response::None;
  std::string item, request;
};

class SlcPAFDTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    request("K1", "01", "00000001", "4", "D-01");  // the caller's own
    request("K2", "01", "00000002", "4", "D-02");  // another distributor
    request("K3", "01", "00000003", "1", "D-01");  // not yet pending
    // K4 gets no items at all, so it is listed as a request while its item list stays empty.
    request("K4", "02", "00000004", "4", "D-01");
    request("K5", "01", "00000005", "5", "D-01");
    // K1 to K3 carry an item in state 2 just as K5 does, so what keeps them off the list is the
    // caller's own number, the distributor or the request's state, not a lack of items.
    for (const char* key : {"K1", "K2", "K3"}) item(key, "   1", "A1", "2", "", 4, 0, 0);
    // The balance is 10 asked less 3 delivered less 2 next, which is 5.00. Warehouse 02 delivers
    // it although the request belongs to 01.
    item("K5", "   1", "A1", "2", "02", 10, 3, 2);
    // State 1 keeps this item off the list, so K5 shows two rows for its three items.
    item("K5", "   2", "A1", "1", "", 8, 0, 0);
    // With no delivering warehouse, the description comes from the request's own warehouse, 01.
    item("K5", "   3", "A1", "2", "", 6, 1, 0);
    // The article has a different description in each warehouse, so the text of a row tells which
    // warehouse was looked up.
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PRESENTACION) VALUES "
         "('EMP1', '01', 'A1', 'Tornillo', 'Caja'), ('EMP1', '02', 'A1', 'Tornillo de la 02', 'Bolsa')");
    // The window title depends on this global. Clearing it keeps a value set by one test from
    // changing the title that open() waits for in the next.
    GLO::TPSLCPAF.set("");
  }

  void request(const std::string& key, const std::string& warehouse, const std::string& number,
               const std::string& state, const std::string& distributor) {
    // Each request has 20 asked and 5 approved, a balance of 15.00, and the same date, so the
    // order of the list cannot come from the date.
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, IDCONTRATANTE, Q_T_PEDIDA, Q_T_APROBADA, "
         "F_PEDIDO) VALUES ('" + key + "', 'EMP1', '" + warehouse + "', '" + number + "', '" + state + "', '" +
         distributor + "', 20, 5, " + dateLiteral(2024, 3, 4) + ")");
  }
  void item(const std::string& key, const std::string& number, const std::string& article, const std::string& state,
            const std::string& delivering, double asked, double delivered, double next) {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, ESTADO, BODEGAENTREGA, Q_P_SOLICITA, Q_P_APROB_T, "
         "Q_P_APROB_P, UNDCIAL) VALUES ('" + key + "', '" + number + "', '" + article + "', '" + state + "', '" +
         delivering + "', " + std::to_string(asked) + ", " + std::to_string(delivered) + ", " +
         std::to_string(next) + ", 'CJ')");
  }

  // The lambda fills outcome_ only after SlcPAFD returns, so a test must press a button and call
  // user_.finish() before it reads it.
  void open(const std::string& title = std::string(kTitle)) {
    user_.start([this] {
      GLO::IDCONTRATANTE = "D-01";
      GLO::PEDIDOVEHICULO = "00000001";
      // An empty buffer beforehand means that an item found in it afterwards was put there by the
      // selection.
      qb40::buffers().PAFD = qb40::PAFDRecord{};
      ui::threadState().GlobalRequest = ui::Request::Select;
      requests::SlcPAFD();
      outcome_.response = ui::threadState().GlobalResponse;
      // ITEM_P is stored right-aligned in four places, so "   3" is trimmed to give "K5/3".
      outcome_.item = qb40::buffers().PAFD.CNSPAF.str() + "/" + trim(qb40::buffers().PAFD.ITEM_P.str());
      outcome_.request = qb40::buffers().PAF.PEDIDO.str();
    });
    ASSERT_TRUE(user_.waitWindow(title));
  }

  std::vector<std::string> column(std::string_view list, std::size_t index) {
    std::vector<std::string> values;
    for (const auto& row : user_.rows(list)) values.push_back(row.at(index));
    return values;
  }

  Outcome outcome_;
};

TEST_P(SlcPAFDTest, OnlyPendingRequestsOfTheDistributorButTheCallersAreListed) {
  open();
  // K1 drops out as the caller's own number, K2 by distributor and K3 by state 1; states 4 and 5
  // both count as pending.
  EXPECT_EQ(column("?Browse:1", 1), (std::vector<std::string>{"00000005", "00000004"}));
  EXPECT_EQ(column("?Browse:1", 7).front(), "15.00");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome_.response, ui::Response::Cancelled);
}

TEST_P(SlcPAFDTest, ItemRowsShowTheBalanceAndTheDeliveringWarehousesArticle) {
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  const auto rows = user_.rows("?Browse:2");
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].at(3), "Tornillo de la 02");
  EXPECT_EQ(rows[0].at(6), "PENDIENTE");
  EXPECT_EQ(rows[0].at(9), "5.00");
  EXPECT_EQ(rows[1].at(3), "Tornillo");
  EXPECT_EQ(user_.text("?GLO:BODEGA"), "01");
  // Row 2 is item 3, because item 2 is not listed.
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 2));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome_.response, ui::Response::Completed);
  EXPECT_EQ(outcome_.item, "K5/3");
  EXPECT_EQ(outcome_.request, "00000005");
  EXPECT_EQ(GLO::BODEGA.get().str(), "01");
}

TEST_P(SlcPAFDTest, TheRequestButtonActsOnlyOnAHighlightedItem) {
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  EXPECT_TRUE(user_.rows("?Browse:2").empty());
  // K4 has no item to highlight, so the button must leave the window open; the title check below
  // shows that it is still there.
  ASSERT_TRUE(user_.press("?Select"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  // No item row is chosen here: the first one, K5/1, is already highlighted once its request is
  // chosen.
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome_.response, ui::Response::Completed);
  EXPECT_EQ(outcome_.item, "K5/1");
}

TEST_P(SlcPAFDTest, TheQueryTypeNamesTheWindow) {
  // The query type must be set before open(), which starts the window and then waits for this
  // title.
  GLO::TPSLCPAF.set("pendientes");
  open("Consultar Despacho de Solicitudes Pendientes");
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

VELT1_ON_BOTH_ENGINES(SlcPAFDTest);

}  // namespace
}  // namespace velt1::test
