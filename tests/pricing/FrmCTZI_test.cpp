// The quotation item form through the scripted user on both engines: the
// proposed item number, the article from the item-stock list with its
// price, a typed article found directly, the line value on "Aceptar", a
// number already used, and view mode.
#include "pricing/FrmCTZI.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/thread_state.h"
#include "pricing/quotation_fixture.h"

namespace velt1::test {
namespace {

// Runs the item form inside a callable handed to user_, while the test body types, presses buttons
// and reads the screen from outside. The fixture stores quotation K1 and a single price line, for
// A001, so A002 serves as the article without a price. The request and the record to edit travel
// in through the thread state and the CTZI buffer. The form's answer comes back in response_,
// which is compared after finish(), and what was written is checked by SQL.
constexpr std::string_view kTitle = "Registro de Articulos a Cotizar";
constexpr std::string_view kItemStock = "Existencias de Artículos Por Bodega";

class FrmCTZITest : public QuotationTest {
 protected:
  void SetUp() override {
    QuotationTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so without this
    // check the inserts below would still run against a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    quotation("K1", "01", "7");
    exec("INSERT INTO LIP (CNSLIP, LISTA_PRECIOS, DESCRIPCION) VALUES (7, '01', 'General')");
    exec("INSERT INTO RLP (CNSRLP, CNSLIP, LISTA_PRECIOS, CODIGO_USO, CODIGO_ITEM, PRECIO, COMPANIA, BODEGA) "
         "VALUES (1, 7, '01', 'Articulo', 'A001', 2.5, 'EMP1', '01')");
  }

  // The form on quotation K1; for all but insert on its item `number`.
  void open(ui::Request request, const std::string& number = {}, bool waitWindow = true) {
    user_.start([this, request, number] {
      if (!readHeader("K1")) return;
      // Clears what an earlier run left in the buffer. An insert starts from this empty record,
      // while the other requests fill in the two key fields and fetch the row by CTZILLAVE.
      qb40::buffers().CTZI = qb40::CTZIRecord{};
      if (request != ui::Request::Insert) {
        qb40::buffers().CTZI.CNSCTZ = "K1";
        qb40::buffers().CTZI.ITEM_CTZ = number;
        // If the row can't be fetched the callable ends here: no form opens, response_ keeps its
        // former value, and the wait for the window fails the test.
        if (qb40::managers().CTZI.tryFetch("CTZILLAVE") != Level::Benign) return;
      }
      ui::threadState().GlobalRequest = request;
      pricing::FrmCTZI();
      response_ = ui::threadState().GlobalResponse;
    });
    // A caller that expects a message instead of the form passes false, because the window would
    // not appear.
    if (waitWindow) {
      ASSERT_TRUE(user_.waitWindow(kTitle));
    }
  }

  std::string storedItem(const std::string& number) {
    auto rows = conn_->query("SELECT ARTICULO, DESCRIPCION, Q_COTIZ, Q_OFRECIDA, PCIO_UNT_OFR FROM CTZI WHERE "
                             "CNSCTZ = 'K1' AND ITEM_CTZ = '" + number + "'");
    // The marker keeps a missing row apart from a row whose columns are empty.
    if (!rows->next()) return "(sin filas)";
    return fmt::format("{}|{}|{}|{}|{}", rows->text(0), rows->text(1), rows->real(2), rows->real(3), rows->real(4));
  }

  ui::Response response_ = ui::Response::None;
};

TEST_P(FrmCTZITest, TheProposalFollowsTheGreatestNumber) {
  struct Case {
    const char* name;
    std::vector<std::string> numbers;  // stored before
    std::string shown;
  };
  // The middle case separates number order from text order: as text the greatest of 1 to 10 is 9,
  // which would propose 0010. The last case shows that gaps are not filled: 1 and 50 give 0051,
  // not 0002.
  const std::vector<Case> cases{{"no items", {}, "0001"},
                                {"items 1 to 10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "0011"},
                                {"a typed 50", {"1", "50"}, "0051"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each starts by removing the items of the one before.
    exec("DELETE FROM CTZI");
    for (const std::string& n : c.numbers) item("K1", n, "A002", 1, 1);
    open(ui::Request::Insert);
    EXPECT_EQ(user_.text("?CTZI:ITEM_CTZ"), c.shown);
    // Cancelling ends the run without saving the proposal, and finish() lets the next case start a
    // new form.
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Cancelled);
  }
}

TEST_P(FrmCTZITest, AnArticleChosenInTheListBringsItsPriceAndAcceptComputesTheValue) {
  open(ui::Request::Insert);
  // A0 is only the beginning of a code and matches no article, so leaving the field opens the
  // list.
  ASSERT_TRUE(user_.type("?CTZI:ARTICULO", "A0"));
  ASSERT_TRUE(user_.waitWindow(kItemStock));
  // On this tab A001 is in row 1. In the order the list opens with, by description, row 1 is A002,
  // as "Cemento gris" sorts before "Tornillo".
  ASSERT_TRUE(user_.press("?Tab:2"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?CTZI:ARTICULO"), "A001");
  EXPECT_EQ(user_.text("?CTZI:DESCRIPCION"), "Tornillo hexagonal 1/4 x 2");
  EXPECT_EQ(user_.text("?CTZI:Q_OFRECIDA"), "2.50");
  ASSERT_TRUE(user_.type("?CTZI:Q_COTIZ", "3"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  // The last figure is computed on accepting: 3 x 2.5 = 7.5. The proposed number, shown as 0001,
  // is found under 1.
  EXPECT_EQ(storedItem("1"), "A001|Tornillo hexagonal 1/4 x 2|3|2.5|7.5");

  open(ui::Request::Change, "1");
  ASSERT_TRUE(user_.type("?CTZI:Q_COTIZ", "4"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // The value follows the new quantity, 4 x 2.5 = 10, instead of keeping the stored 7.5.
  EXPECT_EQ(storedItem("1"), "A001|Tornillo hexagonal 1/4 x 2|4|2.5|10");
}

TEST_P(FrmCTZITest, AnArticleWithoutAPriceLineTakesZero) {
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow(kItemStock));
  // A001 first (by description it comes second): its price line is the one
  // the list shows last.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?CTZI:ARTICULO"), "A002");
  // The zero shows that the 2.50 of A001, highlighted just before, does not carry over to the
  // article chosen.
  EXPECT_EQ(user_.text("?CTZI:Q_OFRECIDA"), "0.00");
  ASSERT_TRUE(user_.press("?Cancel"));
}

TEST_P(FrmCTZITest, AListClosedWithoutAChoiceLeavesTheCodeAndKeepsTheFormOpen) {
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?CTZI:ARTICULO", "NOEXISTE"));
  ASSERT_TRUE(user_.waitWindow(kItemStock));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?CTZI:ARTICULO"), "NOEXISTE");
  EXPECT_EQ(user_.focused(), "?CTZI:ARTICULO");
  // "Aceptar" accepts the code again: the list opens, and closed again the
  // row is not written.
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow(kItemStock));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM CTZI"), "0");
}

TEST_P(FrmCTZITest, ATypedArticleOfTheWarehouseIsFoundAndGivesItsDescription) {
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?CTZI:ARTICULO", "A002"));
  // The title is still the form's, so an exact code was resolved without opening the list.
  EXPECT_EQ(user_.title(), kTitle);
  EXPECT_EQ(user_.text("?CTZI:DESCRIPCION"), "Cemento gris");
  EXPECT_EQ(user_.text("?CTZI:Q_OFRECIDA"), "0.00");
  ASSERT_TRUE(user_.type("?CTZI:Q_OFRECIDA", "8"));
  ASSERT_TRUE(user_.type("?CTZI:Q_COTIZ", "2"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // With no price line the typed price counts: 2 x 8 = 16.
  EXPECT_EQ(storedItem("1"), "A002|Cemento gris|2|8|16");
}

TEST_P(FrmCTZITest, ANumberAlreadyUsedIsRefusedAndTheFormStaysOpen) {
  item("K1", "3", "A002", 1, 1);
  open(ui::Request::Insert);
  // With item 3 stored the form would propose 0004, so the used number has to be typed over it.
  ASSERT_TRUE(user_.type("?CTZI:ITEM_CTZ", "3"));
  ASSERT_TRUE(user_.type("?CTZI:ARTICULO", "A002"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM CTZI"), "1");
}

TEST_P(FrmCTZITest, AFailedNumberingStopsAndTheFormDoesNotOpen) {
  // Renaming the column makes the query that looks for the greatest number fail, which leaves the
  // form without a number to propose.
  exec("ALTER TABLE CTZI RENAME COLUMN ITEM_CTZ TO ITEM_OTRO");
  open(ui::Request::Insert, {}, false);
  const auto stop = user_.waitMessage();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->icon, ui::Icon::Stop);
  // The message must carry the failed statement exactly, double spaces included.
  EXPECT_NE(stop->text.find("SELECT * FROM CTZI  WHERE  CTZI.CNSCTZ  = 'K1' ORDER BY CTZI.ITEM_CTZ"),
            std::string::npos)
      << stop->text;
  ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  ASSERT_TRUE(user_.finish());
  // Even when the user answers Ignore, the caller is told the request was cancelled.
  EXPECT_EQ(response_, ui::Response::Cancelled);
}

TEST_P(FrmCTZITest, InViewNothingOpensAndNothingIsWritten) {
  item("K1", "1", "A002", 2, 3);
  open(ui::Request::View, "1");
  EXPECT_EQ(user_.status(), "View Record");
  EXPECT_EQ(user_.text("?CTZI:ITEM_CTZ"), "0001");
  ASSERT_TRUE(user_.press("?CallLookup"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  // The fixture's row comes back unchanged: no description was looked up for it, and its value is
  // still 2 x 3 = 6.
  EXPECT_EQ(storedItem("1"), "A002||2|3|6");
}

// The TEST_P bodies above run only through an instantiation of the suite, so this line has to stay
// with them.
VELT1_ON_BOTH_ENGINES(FrmCTZITest);

}  // namespace
}  // namespace velt1::test
