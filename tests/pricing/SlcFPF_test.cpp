// The payment-form list through the scripted user on both engines: its two
// orders, the choice it leaves in the buffer, and the list opened without
// the select request or on an empty table.
#include "pricing/SlcFPF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// Opens the payment-form list for a scripted user and compares its rows, order and outcome with
// three stored forms. open() starts the list and returns once its window stands; the response and
// the chosen code are set when the list returns, so they hold good only after finish().
constexpr std::string_view kTitle = "Seleccionar Forma de Pago";

class SlcFPFTest : public SignedOnTest {
 protected:
  // Kept out of SetUp because one test needs the table empty.
  void fill() {
    exec("INSERT INTO FPF (FORMAPAGO, DESCRIPCION, BANCO_C, CTA_BCO_C) VALUES "
         "('01', 'Contado', '', ''), ('02', 'Cheque', '07', '123-456'), ('03', 'Tarjeta', '09', '555')");
  }
  void open(ui::Request request) {
    user_.start([this, request] {
      // Emptied first, so that a code found afterwards can only come from the list.
      qb40::buffers().FPF = qb40::FPFRecord{};
      ui::threadState().GlobalRequest = request;
      pricing::SlcFPF();
      response_ = ui::threadState().GlobalResponse;
      chosen_ = qb40::buffers().FPF.FORMAPAGO.str();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Returns the column asked for, counted from zero, in list order.
  std::vector<std::string> firstColumn(std::size_t column) {
    std::vector<std::string> out;
    for (const auto& row : user_.rows("?Browse:1")) out.push_back(row.at(column));
    return out;
  }

  ui::Response response_ = ui::Response::None;
  std::string chosen_;
};

TEST_P(SlcFPFTest, TheTabsOrderByCodeOrByDescription) {
  fill();
  open(ui::Request::Select);
  EXPECT_EQ(user_.headers("?Browse:1"), (std::vector<std::string>{"Pago", "Descripcion", "Banco", "Número Cuenta"}));
  EXPECT_EQ(firstColumn(1), (std::vector<std::string>{"Contado", "Cheque", "Tarjeta"}));
  // The second tab orders by description: Cheque moves before Contado, so row 1 becomes code 02,
  // the one chosen below.
  ASSERT_TRUE(user_.press("?Tab:2"));
  EXPECT_EQ(firstColumn(1), (std::vector<std::string>{"Cheque", "Contado", "Tarjeta"}));
  ASSERT_TRUE(user_.locate("?Browse:1", "T"));
  // Tarjeta, the only description beginning with T; rows count from one.
  EXPECT_EQ(user_.selectedRow("?Browse:1"), 3);
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(chosen_, "02");
}

TEST_P(SlcFPFTest, WithoutTheSelectRequestItOnlyShows) {
  fill();
  open(ui::Request::View);
  EXPECT_TRUE(user_.hidden("?Select:2"));
  EXPECT_EQ(user_.rows("?Browse:1").size(), 3U);
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
}

TEST_P(SlcFPFTest, AnEmptyTableCanOnlyBeClosed) {
  open(ui::Request::Select);
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  // With no row to choose, the button neither closes the window nor completes the request.
  ASSERT_TRUE(user_.press("?Select:2"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(chosen_, "");
}

VELT1_ON_BOTH_ENGINES(SlcFPFTest);

}  // namespace
}  // namespace velt1::test
