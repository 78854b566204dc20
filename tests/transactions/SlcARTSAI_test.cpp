// The item stock selection list through the scripted user on both engines:
// the items of the warehouse with their type and marking colours, the
// balances and item price lines of the highlighted item, the tab orders and
// what a choice leaves in the buffers.
#include "transactions/SlcARTSAI.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/ui/thread_state.h"
#include "transactions/query_fixture.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Existencias de Artículos Por Bodega";

// open() starts the list under the scripted user, and its lambda copies the results into the
// members once the list returns. A test must therefore call finish() before it reads them.
class SlcARTSAITest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Description order (Arandela, Clavo, Perno, Tornillo) differs from code order, so the two
    // tabs can be told apart. X9 exists only in warehouse 02 and must not be listed.
    addItem("01", "A1", "Tornillo", "U");
    addItem("01", "A2", "Arandela", "C");
    addItem("01", "A3", "Clavo", "");
    addItem("01", "A4", "Perno", "u");
    addItem("02", "X9", "Broca", "U");
    // Warehouse 01 runs 4 + 2 = 6, then 6 - 1 = 5, which is the figure carried into 03. The 50 of
    // warehouse 02 must stay out of it.
    addBalance("01", "A1", "2024", "01", 4, 2);
    addBalance("01", "A1", "2024", "02", 6, -1);
    addBalance("02", "A1", "2024", "02", 50, 0);
    exec("INSERT INTO VGS (TEMA, IDVARIABLE, DESCRIPCION, TIPO, DEFECTO) VALUES "
         "('Articulos', 'ARTNOPOS', 'Color para los articulos', 'Numerica', '0')");
    exec("INSERT INTO VGSD (TEMA, IDVARIABLE, CLAVE, VALOR) VALUES ('Articulos', 'ARTNOPOS', 'A2', '1'), "
         "('Articulos', 'ARTNOPOS', 'A3', '0')");
    exec("INSERT INTO LIP (CNSLIP, LISTA_PRECIOS, DESCRIPCION) VALUES (7, '01', 'General')");
    exec("INSERT INTO RLP (CNSRLP, CNSLIP, LISTA_PRECIOS, CODIGO_USO, CODIGO_ITEM, DESCRIPCION_ITEM, "
         "CDG_ENTIDAD_ASOC, PRECIO) VALUES "
         "(1, 7, '01', 'Articulo', 'A1', 'EMP1 tornillo', '01', 12.5), "
         "(2, 7, '01', 'ARTICULO', 'A1', '', '', 99), "
         "(3, 7, '01', 'Servicio', 'A1', '', '', 98), "
         "(4, 8, '02', 'Articulo', 'A1', '', '', 11)");
  }

  void open(bool select = false) {
    // select is captured by value because open() returns while the list is still running, when a
    // reference to its parameter would dangle.
    user_.start([select, this] {
      // Set inside the lambda because the request lives in the state of the thread that runs the
      // list.
      ui::threadState().GlobalRequest = select ? ui::Request::Select : ui::Request::None;
      transactions::SlcARTSAI();
      qb40::Buffers& left = qb40::buffers();
      response_ = ui::threadState().GlobalResponse;
      item_ = left.ART.ARTICULO.str();
      price_ = left.RLP.PRECIO;
      header_ = left.LIP.CNSLIP;
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  std::atomic<ui::Response> response_{ui::Response::None};
  std::string item_;
  double price_ = 0;
  // Starts at -1, so a header that was never copied cannot pass for a real one.
  std::int32_t header_ = -1;
};

TEST_P(SlcARTSAITest, ItemsOfTheWarehouseWithTheirTypeAndMarking) {
  open();
  EXPECT_TRUE(user_.hidden("?Select:2"));
  const auto rows = user_.rows("?Browse:1");
  // The list opens in description order, so A1 (Tornillo) is row 4 and A2 (Arandela) row 1.
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"A2", "A3", "A4", "A1"}));
  // Only "U" and "C" name a type; a lower-case "u" does not.
  EXPECT_EQ(column(rows, 8), (std::vector<std::string>{"Compuesto", "Indefinido", "Indefinido", "Unico"}));

  const ui::CellColours marked{ui::rgb(255, 0, 0), ui::rgb(255, 255, 0), ui::rgb(255, 255, 0), ui::rgb(255, 0, 0)};
  // The marking covers columns 1 to 5 and stops before 6.
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(user_.colours("?Browse:1", 1, c), marked) << c;
  EXPECT_EQ(user_.colours("?Browse:1", 1, 6), ui::CellColours{});
  // A setting of 0, and none at all, leave the list's colours.
  EXPECT_EQ(user_.colours("?Browse:1", 2, 1), ui::CellColours{});
  EXPECT_EQ(user_.colours("?Browse:1", 4, 1), ui::CellColours{});
  ASSERT_TRUE(user_.press("?Close"));
  // The response is copied only after the list has closed, so finish() comes before the check.
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
}

TEST_P(SlcARTSAITest, TheHighlightedItemShowsItsBalancesAndItemPriceLines) {
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 4));
  // Every stored period, then the current one (2024/03) read as carried.
  const auto balances = user_.rows("?Browse:4");
  EXPECT_EQ(column(balances, 0), (std::vector<std::string>{"2024", "2024", "2024"}));
  EXPECT_EQ(column(balances, 1), (std::vector<std::string>{"01", "02", "03"}));
  EXPECT_EQ(column(balances, 2), (std::vector<std::string>{"4.00", "6.00", "5.00"}));
  EXPECT_EQ(column(balances, 3), (std::vector<std::string>{"2.00", "-1.00", "0.00"}));

  // Only the lines whose use is exactly "Articulo".
  const auto prices = user_.rows("?Browse:6");
  ASSERT_EQ(prices.size(), 2U);
  EXPECT_EQ(column(prices, 1), (std::vector<std::string>{"12.50", "11.00"}));
  EXPECT_EQ(column(prices, 2), (std::vector<std::string>{"Articulo", "Articulo"}));
  // The name comes from the item, not the price line, which stores "EMP1 tornillo" in one case and
  // nothing in the other.
  EXPECT_EQ(column(prices, 3), (std::vector<std::string>{"Tornillo", "Tornillo"}));
  EXPECT_EQ(column(prices, 6), (std::vector<std::string>{"EM", ""}));
  EXPECT_EQ(column(prices, 8), (std::vector<std::string>{"7", "8"}));

  // A2 has no stored balance, so not even a carried period appears, and the rows of A1 must be
  // gone.
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  EXPECT_TRUE(user_.rows("?Browse:4").empty());
  EXPECT_TRUE(user_.rows("?Browse:6").empty());
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(SlcARTSAITest, EachTabOrdersAndLocatesByItsColumn) {
  open();
  ASSERT_TRUE(user_.press("?Tab:2"));
  EXPECT_EQ(column(user_.rows("?Browse:1"), 0), (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
  ASSERT_TRUE(user_.type("?ART:ARTICULO", "A3"));
  EXPECT_EQ(user_.selectedRow("?Browse:1"), 3);
  ASSERT_TRUE(user_.press("?Tab:1"));
  ASSERT_TRUE(user_.type("?ART:DESCRIPCION", "P"));
  // selectedRow counts from 1 and the vector from 0, hence the subtraction.
  EXPECT_EQ(trim(user_.rows("?Browse:1")[static_cast<std::size_t>(user_.selectedRow("?Browse:1") - 1)][0]), "A4");
  ASSERT_TRUE(user_.press("?Close"));
}

TEST_P(SlcARTSAITest, AChoiceLeavesTheItemAndItsShownPriceLine) {
  open(true);
  ASSERT_FALSE(user_.hidden("?Select:2"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 4));
  ASSERT_EQ(user_.rows("?Browse:6").size(), 2U);
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(item_, "A1");
  // The first price line is the one left behind, 12.5 under header 7 rather than 11 under header
  // 8. 12.5 is exact in binary, so plain equality holds.
  EXPECT_EQ(price_, 12.5);
  EXPECT_EQ(header_, 7);
}

}  // namespace

VELT1_ON_BOTH_ENGINES(SlcARTSAITest);

}  // namespace velt1::test
