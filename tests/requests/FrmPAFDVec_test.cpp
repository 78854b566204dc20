// The vehicle request item form through the scripted user on both engines,
// opened as the vehicle request browse opens it: the take-over of a pending
// item and the reduction of it in the same save, the limit of the taken
// quantity, the load against the edited request's vehicle (large loads
// included), a pending article marking its request, and the numbering.
#include "requests/FrmPAFDVec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "interfaces/qb40.h"
#include "platform/ui/message.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/thread_state.h"
#include "requests/request_globals.h"
#include "requests/request_keys.h"
#include "requests/vehicle_fixture.h"

namespace velt1::test {
namespace {

// open() stands in for the browse: it fills the globals and record buffers the form reads, calls
// FrmPAFDVec and keeps the response and the load in an Outcome when the form ends. The tests work
// on K1 and take pending items from K2, mostly through takeOver(), and then compare the stored
// rows of both requests. The record buffers are shared with the pending list, which moves them to
// K2, so many checks make sure that the form still works on K1. An Outcome is filled only when its
// form returns and is read after finish().
constexpr std::string_view kTitle = "Registro Items de Salidas";
constexpr std::string_view kPendingTitle = "Articulos Pendientes";
constexpr std::string_view kOverload = "Esta Sobre Pasando la Capacidad de Carga Maxima";

// Filled by the started function through a reference, so it has to live until finish(). A response
// of None means that the form did not return or was never reached.
struct Outcome {
  ui::Response response = ui::Response::None;
  std::string load;  // GLO:TONELAGE when the form ended
};

class FrmPAFDVecTest : public VehicleRequestTest {
 protected:
  void SetUp() override {
    VehicleRequestTest::SetUp();
    // ASSERT and skip in the base SetUp() leave only that function, so this one has to stop by
    // itself.
    if (IsSkipped() || HasFatalFailure()) return;
    vehicle("VH1", "9500");
    // VH2 carries only 100, far less than any load in the take-over tests. A form that used K2's
    // vehicle instead of K1's would refuse them.
    vehicle("VH2", "100");
    request("K1", "00000001", "1", "VH1");
    request("K2", "00000002", "4", "VH2");
    for (const auto& [code, weight] : std::vector<std::pair<std::string, double>>{{"A1", 1}, {"A50", 50}, {"A60", 60}}) {
      article(code, weight);
    }
    item("K2", 1, "A50", "2", 10);
    item("K2", 2, "A60", "2", 10);
    // Marks K2's items with values that show what a take-over copies: cost centre, lot, unit and
    // price go along, while Q_P_APROB_T, PER_TRA and NROINVENT must not.
    exec("UPDATE PAFD SET Q_P_APROB_T = 3, CCOSTO = 'CC1', LOTENROINTERNO = 'L1', UNDCIAL = 'CJ', PRECIO = 7.5, "
         "PER_TRA = '202403', NROINVENT = 'INV9' WHERE CNSPAF = 'K2'");
  }

  // The form on request `key` with the load the browse computed; for a
  // change, on its item `number` whose quantity before the change is
  // `previous`.
  void open(Outcome& outcome, ui::Request request, const std::string& load, const std::string& key = "K1",
            int number = 0, double previous = 0) {
    // Everything but the outcome is captured by value, because the started function goes on after
    // open() has returned.
    user_.start([&outcome, request, load, key, number, previous] {
      qb40::Buffers& b = qb40::buffers();
      qb40::Managers& m = qb40::managers();
      GLO::GRUPOVEHICULO = "VEHIC";
      GLO::TONELAGE = load;
      GLO::CANTANTERIOR = previous;
      b.PAF.CNSPAF = key;
      // The form expects the request in the buffers. If it is not found the function ends without
      // a form, and the test fails while waiting for the window.
      if (m.PAF.tryFetch("PAFLLAVE0") != Level::Benign) return;
      if (request != ui::Request::Insert) {
        b.PAFD.CNSPAF = key;
        // Items are keyed by their number as text filled with blanks to four places, as in "   1",
        // so the number cannot be written as it is.
        b.PAFD.ITEM_P = itemNumber(number);
        if (m.PAFD.tryFetch("PAFDLLAVE0") != Level::Benign) return;
      }
      ui::threadState().GlobalRequest = request;
      requests::FrmPAFDVec();
      outcome.response = ui::threadState().GlobalResponse;
      outcome.load = GLO::TONELAGE.str();
    });
  }

  // Yes to the question, then pending item `row` of the other request.
  void takeOver(int row = 1) {
    ASSERT_TRUE(user_.press("?Button6"));
    const auto question = user_.waitMessage();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, "Articulo Pendiente ?");
    EXPECT_EQ(question->caption, "Seleccionar Articulo");
    EXPECT_EQ(question->defaultButton, ui::kButtonYes);
    ASSERT_TRUE(user_.answer(ui::kButtonYes));
    ASSERT_TRUE(user_.waitWindow(kPendingTitle));
    // Row 1 is K2, the only request with pending items in these tests; its items are A50 in row 1
    // and A60 in row 2.
    ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
    ASSERT_TRUE(user_.chooseRow("?Browse:2", row));
    ASSERT_TRUE(user_.press("?Select:2"));
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  void expectRefusal(std::string_view text, std::string_view caption) {
    const auto seen = user_.waitMessage();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, text);
    EXPECT_EQ(seen->caption, caption);
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
    // The title shows that the form stayed open after the refusal, so the caller can correct the
    // entry or cancel.
    EXPECT_EQ(user_.title(), kTitle);
  }

  // Waits until `count` forms are open and the newest waits for the
  // person, so that it is the one the actions go to.
  void waitForms(std::size_t count) {
    // Two forms have the same title, so waitWindow() alone could be satisfied by the older one.
    // Windows with other titles are not counted, the last open form in s.windows decides
    // newestWaits, and the wait gives up after ten seconds.
    auto& scripted = static_cast<ui::ScriptedDisplay&>(user_.display());
    const bool opened =
        scripted.waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10), [count](const ui::ScriptState& s) {
          std::size_t open = 0;
          bool newestWaits = false;
          for (const auto& [id, window] : s.windows) {
            if (!window.open || window.view.title != kTitle) continue;
            ++open;
            newestWaits = s.settled(window.thread);
          }
          return open == count && newestWaits;
        });
    ASSERT_TRUE(opened);
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  double quantity(const std::string& key, int number) {
    return std::stod(stored(key, number, "Q_P_SOLICITA"));
  }
  std::string itemCount(const std::string& key) {
    return scalar("SELECT COUNT(*) FROM PAFD WHERE CNSPAF = '" + key + "'");
  }
};

TEST_P(FrmPAFDVecTest, ATakeOverReducesThePendingItemInTheSameSave) {
  struct Case {
    const char* taken;
    double left;
    const char* state;
  };
  // Taking 4 of 10 leaves 6 in state 2, still pending; taking all 10 leaves 0 in state 4. Taking 0
  // leaves the pending item as it was, but K1's item is still stored as a take-over.
  for (const Case& c : {Case{"4", 6, "2"}, Case{"10", 0, "4"}, Case{"0", 10, "2"}}) {
    SCOPED_TRACE(c.taken);
    exec("DELETE FROM PAFD WHERE CNSPAF = 'K1'");
    // Puts back what the case before took, so that each one starts from 10 pending.
    exec("UPDATE PAFD SET Q_P_SOLICITA = 10, ESTADO = '2' WHERE CNSPAF = 'K2'");
    Outcome outcome;
    open(outcome, ui::Request::Insert, "0");
    ASSERT_TRUE(user_.waitWindow(kTitle));
    takeOver();
    EXPECT_EQ(user_.text("?PAFD:ARTICULO"), "A50");
    EXPECT_EQ(user_.text("?PAFD:Q_P_SOLICITA"), "10.00");
    EXPECT_TRUE(user_.disabled("?PAFD:UNDCIAL"));
    EXPECT_TRUE(user_.hidden("?PAFD:ESTADO"));
    // The pending list went through K2's record, yet the form has to show the number of K1 again.
    EXPECT_EQ(user_.text("?PAF:PEDIDO"), "00000001");
    ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", c.taken));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(outcome.response, ui::Response::Completed);
    EXPECT_DOUBLE_EQ(quantity("K2", 1), c.left);
    EXPECT_EQ(stored("K2", 1, "ESTADO"), c.state);
    // State 3 and the three origin fields tie the new item to item 1 of K2. Deleting it in the
    // browse relies on them to give the quantity back.
    EXPECT_EQ(stored("K1", 1, "ESTADO || '|' || CNSPAFO || '|' || ITEM_PO || '|' || ARTICULOO || '|' || ARTICULO"),
              "3|K2|   1|A50|A50");
    EXPECT_EQ(stored("K1", 1, "CCOSTO || '|' || LOTENROINTERNO || '|' || UNDCIAL || '|' || PER_TRA || '|' || "
                              "NROINVENT"),
              "CC1|L1|CJ||");
    EXPECT_DOUBLE_EQ(std::stod(stored("K1", 1, "PRECIO")), 7.5);
    EXPECT_DOUBLE_EQ(std::stod(stored("K1", 1, "Q_P_APROB_T")), 0);
    EXPECT_EQ(header("K2", "TRAMITE"), "4");
  }
}

TEST_P(FrmPAFDVecTest, AQuantityAboveThePendingOneIsRefusedAndCancelChangesNothing) {
  Outcome outcome;
  open(outcome, ui::Request::Insert, "9000");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  takeOver();
  // 11 x 50 on top of 9000 makes 9550, which is over the 9500 of VH1 as well. The message about
  // the pending quantity comes first, so that limit is tested before the load.
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "11"));
  ASSERT_TRUE(user_.press("?OK"));
  expectRefusal("Cantidad (11) Mayor a Cantidad del Articulo Pendiente (10) ", "Cantidad Solicitada");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome.response, ui::Response::Cancelled);
  // The load is the one the form was opened with; a refused and cancelled entry adds nothing to
  // it.
  EXPECT_EQ(outcome.load, "9000");
  EXPECT_EQ(itemCount("K1"), "0");
  EXPECT_DOUBLE_EQ(quantity("K2", 1), 10);
  EXPECT_EQ(stored("K2", 1, "ESTADO"), "2");
}

// The second form still proposes the quantity it saw; its save finds it
// taken and stores nothing.
TEST_P(FrmPAFDVecTest, TwoFormsCannotTakeTheSameQuantityTwice) {
  request("K3", "00000003", "1", "VH1");
  Outcome first, second;
  open(first, ui::Request::Insert, "0", "K1");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  takeOver();
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "6"));
  open(second, ui::Request::Insert, "0", "K3");
  // Both forms are now open under one title. Without this wait the next steps could go to the form
  // of K1, and the number checked below confirms that K3 is in front.
  waitForms(2);
  ASSERT_EQ(user_.text("?PAF:PEDIDO"), "00000003");
  takeOver();
  waitForms(2);
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "6"));
  ASSERT_TRUE(user_.press("?OK"));
  // The form of K3 has to be gone before OK is pressed again, or the press would not reach the
  // form of K1.
  ASSERT_TRUE(user_.waitClosed());
  EXPECT_EQ(user_.text("?PAF:PEDIDO"), "00000001");
  ASSERT_TRUE(user_.press("?OK"));
  // K3 took 6 of 10, so 4 are left and the 6 typed here no longer fit. The save has to look at the
  // stored quantity and not at the 10 seen when the item was chosen.
  expectRefusal("El articulo pendiente ya no tiene la cantidad tomada", "Cantidad Solicitada");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(second.response, ui::Response::Completed);
  EXPECT_EQ(first.response, ui::Response::Cancelled);
  EXPECT_DOUBLE_EQ(quantity("K2", 1), 4);
  EXPECT_EQ(itemCount("K1"), "0");
  EXPECT_EQ(itemCount("K3"), "1");
}

TEST_P(FrmPAFDVecTest, TypingAnotherArticleEndsTheTakeOver) {
  Outcome outcome;
  open(outcome, ui::Request::Insert, "0");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  takeOver();
  // Another article unlocks the unit and shows the state again. The item is then saved in state 1
  // with empty origin fields, and K2 keeps its 10.
  ASSERT_TRUE(user_.type("?PAFD:ARTICULO", "A1"));
  EXPECT_FALSE(user_.disabled("?PAFD:UNDCIAL"));
  EXPECT_FALSE(user_.hidden("?PAFD:ESTADO"));
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "3"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome.response, ui::Response::Completed);
  EXPECT_EQ(stored("K1", 1, "ESTADO || '|' || CNSPAFO || '|' || ITEM_PO || '|' || ARTICULOO"), "1|||");
  EXPECT_DOUBLE_EQ(quantity("K2", 1), 10);
}

// The pending items belong to a request whose vehicle carries 100: only
// the edited request's vehicle (9500) lets 10 x 50 kg on at 9000.
TEST_P(FrmPAFDVecTest, TheLoadIsCheckedAgainstTheEditedRequestsVehicle) {
  struct Case {
    int row;  // 1: 50 kg, 2: 60 kg
    bool accepted;
    const char* load;
  };
  // 9000 + 10 x 60 = 9600 is refused, 9000 + 10 x 50 = 9500 is accepted. The form allows a load
  // equal to the maximum, whereas the browse refuses a further insert once it is reached.
  for (const Case& c : {Case{2, false, "9000"}, Case{1, true, "9500"}}) {
    SCOPED_TRACE(c.row);
    Outcome outcome;
    open(outcome, ui::Request::Insert, "9000");
    ASSERT_TRUE(user_.waitWindow(kTitle));
    takeOver(c.row);
    ASSERT_TRUE(user_.press("?OK"));
    if (!c.accepted) {
      expectRefusal(kOverload, "Revise");
      ASSERT_TRUE(user_.press("?Cancel"));
    }
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(outcome.response, c.accepted ? ui::Response::Completed : ui::Response::Cancelled);
    EXPECT_EQ(outcome.load, c.load);
  }
}

TEST_P(FrmPAFDVecTest, LoadsOfAHundredThousandAndMoreCompareAsNumbers) {
  exec("UPDATE WAD SET CAMPO_8 = '150000' WHERE CODIGO = 'VH1'");
  struct Case {
    const char* quantity;
    bool accepted;
    const char* load;
  };
  // 90000 + 9000 = 99000 is below 150000, but as text "99000" would sort after "150000" and be
  // refused. 90000 + 60001 = 150001 is one too many.
  for (const Case& c : {Case{"9000", true, "99000"}, Case{"60001", false, "90000"}}) {
    SCOPED_TRACE(c.quantity);
    Outcome outcome;
    open(outcome, ui::Request::Insert, "90000");
    ASSERT_TRUE(user_.waitWindow(kTitle));
    ASSERT_TRUE(user_.type("?PAFD:ARTICULO", "A1"));
    ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", c.quantity));
    ASSERT_TRUE(user_.press("?OK"));
    if (!c.accepted) {
      expectRefusal(kOverload, "Revise");
      ASSERT_TRUE(user_.press("?Cancel"));
    }
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(outcome.load, c.load);
  }
}

TEST_P(FrmPAFDVecTest, AChangeWeighsOnlyAChangedQuantity) {
  item("K1", 1, "A50", "1", 10);
  {
    SCOPED_TRACE("unchanged, over the maximum");
    Outcome outcome;
    // The load of 20000 is far over 9500, but with the quantity still at the previous 10 the form
    // saves without testing it and leaves the load alone.
    open(outcome, ui::Request::Change, "20000", "K1", 1, 10);
    ASSERT_TRUE(user_.waitWindow(kTitle));
    EXPECT_EQ(user_.status(), "Cambiando Item de Salida");
    EXPECT_FALSE(user_.hidden("?PAFD:ESTADO"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(outcome.response, ui::Response::Completed);
    EXPECT_EQ(outcome.load, "20000");
  }
  {
    SCOPED_TRACE("refused twice, then smaller");
    Outcome outcome;
    open(outcome, ui::Request::Change, "9000", "K1", 1, 10);
    ASSERT_TRUE(user_.waitWindow(kTitle));
    // The old 10 x 50 come off first: 9000 - 500 = 8500. With 30 that makes 10000 and with 25 it
    // makes 9750, both over 9500. With 15 it is 9250, which also shows that the refused attempts
    // left nothing behind in the load.
    for (const char* refused : {"30", "25"}) {
      ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", refused));
      ASSERT_TRUE(user_.press("?OK"));
      expectRefusal(kOverload, "Revise");
    }
    ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "15"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(outcome.response, ui::Response::Completed);
    EXPECT_EQ(outcome.load, "9250");
    EXPECT_DOUBLE_EQ(quantity("K1", 1), 15);
  }
}

// A change into a take-over keeps the item's number and row.
TEST_P(FrmPAFDVecTest, AChangedItemTakesOverUnderItsOwnNumber) {
  // Number 4 without 1 to 3 before it: a form that numbered the item again would store it
  // elsewhere, and the row read below would be missing.
  item("K1", 4, "A1", "1", 2);
  Outcome outcome;
  open(outcome, ui::Request::Change, "0", "K1", 4, 2);
  ASSERT_TRUE(user_.waitWindow(kTitle));
  takeOver();
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "3"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome.response, ui::Response::Completed);
  EXPECT_EQ(itemCount("K1"), "1");
  EXPECT_EQ(stored("K1", 4, "ESTADO || '|' || ARTICULO || '|' || CNSPAFO"), "3|A50|K2");
  EXPECT_DOUBLE_EQ(quantity("K2", 1), 7);
  // The edited item and the pending one are rows of the same table. K2's article is checked so
  // that the save is known to have written K1's values to K1's row only.
  EXPECT_EQ(stored("K2", 1, "ARTICULO"), "A50");
}

TEST_P(FrmPAFDVecTest, ANewPendingArticleMarksItsRequest) {
  Outcome outcome;
  open(outcome, ui::Request::Insert, "0");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_TRUE(user_.hidden("?PAFD:ESTADO"));
  ASSERT_TRUE(user_.press("?Button6"));
  ASSERT_TRUE(user_.waitMessage());
  // No leads to the stock list instead of the pending items, so no origin request is involved.
  ASSERT_TRUE(user_.answer(ui::kButtonNo));
  ASSERT_TRUE(user_.waitWindow("Existencias de Artículos Por Bodega"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?PAFD:ARTICULO"), "A1");
  // Chosen by hand, it stores the new item in state 2 and moves the request from state 1 to 4.
  ASSERT_TRUE(user_.press("?PAFD:ESTADO"));
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "2"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome.response, ui::Response::Completed);
  EXPECT_EQ(stored("K1", 1, "ESTADO"), "2");
  EXPECT_EQ(header("K1", "TRAMITE"), "4");
}

TEST_P(FrmPAFDVecTest, ANewItemIsNumberedAfterTheGreatest) {
  struct Case {
    int greatest;  // 0: no item yet
    int expected;
  };
  // An empty request starts at 1. With 11 as the only item the next is 12, so the greatest number
  // counts and not how many items there are.
  for (const Case& c : {Case{0, 1}, Case{11, 12}}) {
    SCOPED_TRACE(c.greatest);
    exec("DELETE FROM PAFD WHERE CNSPAF = 'K1'");
    if (c.greatest > 0) item("K1", c.greatest, "A60", "5", 1);
    Outcome outcome;
    open(outcome, ui::Request::Insert, "0");
    ASSERT_TRUE(user_.waitWindow(kTitle));
    EXPECT_EQ(user_.status(), "Adicionando Item de Salida");
    ASSERT_TRUE(user_.type("?PAFD:ARTICULO", "A1"));
    ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "1"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(stored("K1", c.expected, "ARTICULO"), "A1");
  }
  // 9999 is the last number that fits into four places. The form answers with a message instead of
  // opening and ends as cancelled, so the test waits for no window here.
  item("K1", 9999, "A60", "5", 1);
  Outcome outcome;
  open(outcome, ui::Request::Insert, "0");
  const auto seen = user_.waitMessage();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text, requests::kTooManyItems);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome.response, ui::Response::Cancelled);
}

// Runs each test above once per engine; without it the TEST_P bodies would not be run.
VELT1_ON_BOTH_ENGINES(FrmPAFDVecTest);

}  // namespace
}  // namespace velt1::test
