// The inactivation browse through the scripted user on both engines: the
// requests with nothing delivered in every state, the state cell, and
// "Inactivar" by state, with its questions and its refusals.
#include "requests/BrwPAFINAC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "requests/request_browse_fixture.h"

namespace velt1::test {
namespace {

// Runs the inactivation browse over one request for each of five states, plus one with deliveries
// that must stay out. Tests choose a row, press the button, answer the message if one comes, and
// compare the stored state with the cell shown. Rows follow the request numbers, so row 1 is state
// T, row 2 is K1, rows 3 and 4 are states 3 and 4, and row 5 is already inactivated.
constexpr std::string_view kTitle = "Transcipcion de Solicitudes de Salida";

class BrwPAFINACTest : public RequestBrowseTest {
 protected:
  void SetUp() override {
    RequestBrowseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The quote in the key makes every statement that names this request depend on proper quoting.
    request({.key = "K'T", .number = "00000001", .state = "T", .navigation = "N1"});
    request({.key = "K1", .number = "00000002", .state = "1", .navigation = "N2"});
    request({.key = "K3", .number = "00000003", .state = "3", .navigation = "N3"});
    request({.key = "K4", .number = "00000004", .state = "4", .navigation = "N4"});
    request({.key = "K9", .number = "00000005", .state = "9", .navigation = "N5"});
    // Its delivered quantity of 2 keeps it out of the list, though its state is 1.
    request({.key = "KD", .number = "00000006", .state = "1", .requested = 2, .delivered = 2});
    // K1 has a delivered item while its header shows nothing delivered, so it is listed and still
    // gets the question about pending items. The quantities 3 and 4 make the total of 7.00.
    item("K1", "0001", 3, 1, 1);
    item("K1", "0002", 4, 1);
  }

  void open() {
    user_.start([] { requests::BrwPAFINAC(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Stops after the press and leaves any message open, since what follows depends on the state of
  // the row.
  void inactivate(int row) {
    ASSERT_TRUE(user_.chooseRow("?Browse:1", row));
    ASSERT_TRUE(user_.press("?Inactivar"));
  }
};

TEST_P(BrwPAFINACTest, ListsEveryStateWithNothingDeliveredAndAllItems) {
  open();
  EXPECT_EQ(column("?Browse:1", 4), (std::vector<std::string>{"T", "1", "3", "4", "9"}));
  EXPECT_EQ(column("?Browse:1", 13).front(), "K'T");
  EXPECT_EQ(user_.headers("?Browse:1").size(), 14U);
  EXPECT_EQ(user_.headers("?Browse:2").size(), 12U);
  const ui::CellColours inactivated{255, 65535, 65535, 255};
  // Cell 5 is the state, which column() calls 4, because colours() counts from one.
  EXPECT_EQ(user_.colours("?Browse:1", 5, 5), inactivated);
  EXPECT_EQ(user_.colours("?Browse:1", 4, 5), ui::CellColours{});
  EXPECT_EQ(user_.colours("?Browse:1", 1, 2), ui::CellColours{});
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  EXPECT_EQ(column("?Browse:2", 1), (std::vector<std::string>{"0001", "0002"}));
  EXPECT_EQ(user_.text("?LOC:TOTAL"), "7.00");
  closeBrowse();
}

TEST_P(BrwPAFINACTest, InactivatingARegisteredRequestAsksAndMarksIt) {
  open();
  inactivate(1);
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "Desea realmente inactivar la solicitud seleccionada?");
  EXPECT_EQ(shown->caption, "Advertencia");
  EXPECT_EQ(shown->icon, ui::Icon::Question);
  // The default is No, so the test has to answer Yes explicitly for the state to change.
  EXPECT_EQ(shown->defaultButton, ui::kButtonNo);
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  EXPECT_EQ(stored("TRAMITE", "K'T"), "9");
  EXPECT_EQ(column("?Browse:1", 4).front(), "9");
  EXPECT_EQ(user_.colours("?Browse:1", 1, 5), (ui::CellColours{255, 65535, 65535, 255}));
  // The other cells of the row change as well, with colours of their own; before the inactivation
  // this cell had the default ones.
  EXPECT_EQ(user_.colours("?Browse:1", 1, 2), (ui::CellColours{ui::kNoColour, 65535, 0, 65535}));
  closeBrowse();
}

TEST_P(BrwPAFINACTest, ARequestWithDeliveredItemsIsAskedAboutItsPendingItems) {
  open();
  inactivate(2);
  auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text,
            "La solicitud seleccionada tiene pendientes.\rDesea realmente inactivar la solicitud seleccionada?");
  // Refusing must leave the state at 1, and the same row can then be asked about again.
  ASSERT_TRUE(user_.answer(ui::kButtonNo));
  EXPECT_EQ(stored("TRAMITE", "K1"), "1");
  inactivate(2);
  shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  EXPECT_EQ(stored("TRAMITE", "K1"), "9");
  closeBrowse();
}

TEST_P(BrwPAFINACTest, AnInactivatedRequestIsRefusedAndOtherStatesAreLeftAlone) {
  open();
  inactivate(5);
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "La solicitud fue inactivada anteriormente.");
  EXPECT_EQ(shown->caption, "Acción no valida");
  EXPECT_EQ(shown->icon, ui::Icon::Exclamation);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  // States 3 and 4 bring neither question nor refusal, so there is nothing to answer between the
  // two presses.
  for (int row : {3, 4}) inactivate(row);
  // No message stands in the way of closing.
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.finish());
  // The one request is K9, inactivated from the start.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF WHERE TRAMITE = '9'"), "1");
  // The two states are joined as text, so 34 means that K3 is still 3 and K4 still 4.
  EXPECT_EQ(stored("TRAMITE", "K3") + stored("TRAMITE", "K4"), "34");
}

TEST_P(BrwPAFINACTest, ARequestMovedOnMeanwhileKeepsItsNewState) {
  open();
  // Changed after the list was read, so the row still shows 1 and the question is asked as usual.
  exec("UPDATE PAF SET TRAMITE = '2' WHERE CNSPAF = 'K1'");
  inactivate(2);
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  // The Yes must not overwrite a state that differs from the one listed; the row then shows the
  // stored 2.
  EXPECT_EQ(stored("TRAMITE", "K1"), "2");
  EXPECT_EQ(column("?Browse:1", 4).at(1), "2");
  closeBrowse();
}

VELT1_ON_BOTH_ENGINES(BrwPAFINACTest);

}  // namespace
}  // namespace velt1::test
