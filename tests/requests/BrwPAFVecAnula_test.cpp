// The cancellation browse through the scripted user on both engines: which
// requests it lists, also through its searches, and the cancellation with
// its question, which changes the state alone.
#include "requests/BrwPAFVecAnula.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "requests/request_browse_fixture.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Anulación de Solicitudes de Salida";

class BrwPAFVecAnulaTest : public RequestBrowseTest {
 protected:
  void SetUp() override {
    RequestBrowseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PESO_BRUTO) VALUES "
         "('EMP1', '01', 'A001', 'Tornillo', 1.5)");
    request({.key = "P1", .number = "00000123", .state = "1", .requested = 10, .delivered = 4, .navigation = "G-1"});
    request({.key = "P4", .number = "12000001", .state = "4", .requested = 3, .navigation = "G-2"});
    request({.key = "P0", .number = "00000012", .state = "1", .navigation = "G-3"});
    int n = 0;
    for (const char* state : {"T", "2", "3", "5", "9"}) {
      request({.key = std::string("X") + state, .number = "1200000" + std::to_string(++n), .state = state,
               .navigation = "G-9"});
    }
    request({.key = "W6", .number = "12000009", .state = "1", .warehouse = "06", .navigation = "G-9"});
    item("P1", "0001", 6, 10, 4);
    item("P1", "0002", 4, 10);
  }

  void open() {
    user_.start([] { requests::BrwPAFVecAnula(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  std::vector<std::string> numbers() { return column("?Browse:1", 2); }
  // Presses "Anulación" on the row and answers its question.
  void cancel(int row, unsigned answer) {
    ASSERT_TRUE(user_.chooseRow("?Browse:1", row));
    ASSERT_TRUE(user_.press("?Button6"));
    const auto shown = user_.waitMessage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, kTitle);
    EXPECT_EQ(shown->icon, ui::Icon::Question);
    EXPECT_EQ(shown->defaultButton, ui::kButtonNo);
    question_ = shown->text;
    ASSERT_TRUE(user_.answer(answer));
  }
  std::string itemsAndTotals() {
    return scalar("SELECT COUNT(*) FROM PAFD") + "|" + stored("CAST(Q_T_PEDIDA AS INTEGER)", "P1") + "|" +
           stored("CAST(Q_T_APROBADA AS INTEGER)", "P1");
  }
  std::string question_;
};

TEST_P(BrwPAFVecAnulaTest, ListsTheWarehousesAuthorisedAndPendingRequestsWithTheirStateTexts) {
  open();
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000012", "00000123", "12000001"}));
  EXPECT_EQ(column("?Browse:1", 5), (std::vector<std::string>{"Por Despachar", "Por Despachar", "Pendiente"}));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  EXPECT_EQ(column("?Browse:2", 1), (std::vector<std::string>{"0001", "0002"}));
  EXPECT_EQ(column("?Browse:2", 5), (std::vector<std::string>{"1.500", "1.500"}));
  EXPECT_EQ(user_.text("?LOC:TOTAL"), "10.00");
  // No header sort: the list keeps its key order.
  user_.clickHeader("?Browse:1", 4);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000012", "00000123", "12000001"}));
  closeBrowse();
}

// The typed beginning as it stands; the row rule holds for what a search
// finds.
TEST_P(BrwPAFVecAnulaTest, SearchesFindTheTypedBeginningWithinTheRowRule) {
  struct Case {
    const char* entry;
    const char* button;
    const char* typed;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"?LOC:PEDIDO", "?Button13", "12", {"12000001"}},
      {"?LOC:PEDIDO", "?Button13", "00000", {"00000012", "00000123"}},
      {"?loc:navegacion", "?Button10", "G-9", {}},
      {"?loc:navegacion", "?Button10", "G-3", {"00000012"}},
      {"?LOC:PEDIDO", "?Button13", "", {"00000012", "00000123", "12000001"}},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.typed);
    ASSERT_TRUE(user_.type(c.entry, c.typed));
    ASSERT_TRUE(user_.press(c.button));
    EXPECT_EQ(numbers(), c.listed);
  }
  closeBrowse();
}

TEST_P(BrwPAFVecAnulaTest, CancellingChangesTheStateAloneEvenAfterAnotherSessionDelivered) {
  open();
  // Another connection delivers more after the list was read.
  exec("UPDATE PAF SET Q_T_APROBADA = 7 WHERE CNSPAF = 'P1'");
  cancel(2, ui::kButtonYes);
  EXPECT_EQ(question_, "Esta Seguro que Desea Anular la Solicitud Nro 00000123");
  EXPECT_EQ(stored("TRAMITE", "P1"), "3");
  EXPECT_EQ(itemsAndTotals(), "2|10|7");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000012", "12000001"}));
  cancel(2, ui::kButtonYes);
  EXPECT_EQ(stored("TRAMITE", "P4"), "3");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000012"}));
  closeBrowse();
}

TEST_P(BrwPAFVecAnulaTest, NoChangesNothingAndARequestMovedOnMeanwhileKeepsItsState) {
  open();
  cancel(2, ui::kButtonNo);
  EXPECT_EQ(stored("TRAMITE", "P1"), "1");
  EXPECT_EQ(numbers().size(), 3U);
  // Delivered in full by another session since the list was read.
  exec("UPDATE PAF SET TRAMITE = '2' WHERE CNSPAF = 'P0'");
  cancel(1, ui::kButtonYes);
  EXPECT_EQ(stored("TRAMITE", "P0"), "2");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000123", "12000001"}));
  closeBrowse();
}

// Once the list is empty, the last row read is still in the buffer: the
// button acts on nothing.
TEST_P(BrwPAFVecAnulaTest, AnEmptyListCancelsNothing) {
  exec("UPDATE PAF SET TRAMITE = '2' WHERE CNSPAF IN ('P1', 'P4')");
  open();
  cancel(1, ui::kButtonYes);
  ASSERT_TRUE(user_.rows("?Browse:1").empty());
  exec("UPDATE PAF SET TRAMITE = '1' WHERE CNSPAF = 'P0'");
  ASSERT_TRUE(user_.press("?Button6"));
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(stored("TRAMITE", "P0"), "1");
}

VELT1_ON_BOTH_ENGINES(BrwPAFVecAnulaTest);

}  // namespace
}  // namespace velt1::test
