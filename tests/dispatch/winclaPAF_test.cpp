// The classification window of the dispatch reports and its criterion form
// through the scripted user on both engines: the criteria listed, the form's
// buttons by criterion, its lookups and bounds, and the report the window
// runs with the criteria chosen or with none.
#include "dispatch/winclaPAF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/nuv40/output_globals.h"
#include "frame/library_globals.h"
#include "support/signed_on_test.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Informes de Despachos";
constexpr std::string_view kForm = "Asignar Clasificacion";

// The data is laid out so that both filters have something to reject. Item B1 sits in warehouse 03
// on request 00000150, A1 in 03 on 00000300 and C1 in 07 on 00000150. The helpers use ASSERT_,
// which leaves the helper but not the test that called it, so after a failed step the test goes on
// and later expectations fail too.
class winclaPAFTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // asked for here before the inserts run.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('RPT:Logo', 'Logo', 'Alfanumerica', '')");
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '01', 'Central'), "
         "('EMP1', '03', 'Norte'), ('EMP1', '05', 'Sur')");
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO) VALUES "
         "('K1', 'EMP1', '01', '00000150', " + dateLiteral(2025, 3, 10) + "), "
         "('K2', 'EMP1', '01', '00000300', " + dateLiteral(2025, 3, 10) + "), "
         "('K3', 'EMP1', '01', '00000200', " + dateLiteral(2025, 3, 10) + ")");
    // The rows go in as B1, A1, C1, so a report sorted by article can be told from one in
    // insertion order. K3 gets no item and so adds no article, and warehouse 07 has no row in BDG.
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, BODEGAENTREGA, Q_P_SOLICITA, Q_P_APROB_T, PRECIO) VALUES "
         "('K1', '   1', 'B1', '03', 10, 2, 5), ('K2', '   1', 'A1', '03', 10, 2, 5), "
         "('K1', '   2', 'C1', '07', 10, 2, 5)");
    ASSERT_FALSE(dir_.path().empty());
    NUV::TMPFILE.set((dir_ / "salida").string());
    NUV::DESTINO.set("Archivo");
  }
  void TearDown() override {
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  void open() {
    user_.start([] { dispatch::winclaPAF(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Opens the form on the criterion at `row` of the list.
  void form(int row) {
    // Rows count from 1 here, while rows() gives a vector counted from 0: form(4) opens the entry
    // at rows().at(3).
    ASSERT_TRUE(user_.chooseRow("?List", row));
    ASSERT_TRUE(user_.press("?Button1"));
    ASSERT_TRUE(user_.waitWindow(kForm));
  }
  // Works once a criterion has an order number. Without one, a message comes before the output
  // window and has to be answered first, which is why the first test walks through these steps
  // itself.
  void report() {
    ASSERT_TRUE(user_.press("?Button2"));
    ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.waitWindow("Vista Previa"));
    ASSERT_TRUE(user_.closeWindow());
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  void leave() {
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
  // The article of each line of the text file.
  std::vector<std::string> printed() const {
    std::vector<std::string> articles;
    const std::vector<std::string> lines = linesOf((dir_ / "salida.kvx").string());
    for (std::size_t i = 1; i < lines.size(); ++i) articles.push_back(lines[i].substr(0, lines[i].find(',')));
    return articles;
  }

  TempFolder dir_;
};

TEST_P(winclaPAFTest, WithoutCriteriaItWarnsAndOrdersByItemAndWarehouse) {
  open();
  const auto rows = user_.rows("?List");
  ASSERT_EQ(rows.size(), 10U);
  // The columns are the order number, the name, the lower and upper bound and the database column;
  // order 0 marks a criterion not chosen.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "Articulo", "", "", "Pafd.Articulo"}));
  EXPECT_EQ(rows[9].at(1), "Nro de Navegacion");
  EXPECT_EQ(user_.text("?GLO:TPSLCPAF"), "Pendientes");
  ASSERT_TRUE(user_.press("?Button2"));
  const auto seen = user_.waitMessage();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->text, "No Indico Clasificacion");
  EXPECT_EQ(seen->caption, "");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow("Vista Previa"));
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.waitWindow(kTitle));
  leave();
  EXPECT_EQ(printed(), (std::vector<std::string>{"A1", "B1", "C1"}));
}

TEST_P(winclaPAFTest, TheCriteriaGivenNarrowAndOrderTheReport) {
  open();
  form(2);
  EXPECT_EQ(user_.text("?QCL:CLASIFICA"), "Bodega");
  ASSERT_TRUE(user_.type("?QCL:CNS", "1"));
  ASSERT_TRUE(user_.type("?QCL:DESDE", "01"));
  // Typing the lower bound fills the blank upper one with the same value, so a single warehouse
  // needs one entry.
  EXPECT_EQ(user_.text("?QCL:HASTA"), "01");
  ASSERT_TRUE(user_.type("?QCL:HASTA", "05"));
  ASSERT_TRUE(user_.press("?Button2"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // The list is sorted by order number, so with 1 the warehouse moves below the nine entries still
  // at 0, from row 2 to row 10, and those after it move up by one.
  EXPECT_EQ(user_.rows("?List").at(9), (std::vector<std::string>{"1", "Bodega", "01", "05", "Pafd.bodegaentrega"}));
  // The request number, now second in the list.
  form(2);
  EXPECT_EQ(user_.text("?QCL:CLASIFICA"), "Nro Pedido");
  ASSERT_TRUE(user_.type("?QCL:CNS", "2"));
  ASSERT_TRUE(user_.type("?QCL:DESDE", "00000150"));
  ASSERT_TRUE(user_.type("?QCL:HASTA", "00000200"));
  ASSERT_TRUE(user_.press("?Button2"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.type("?GLO:TPSLCPAF", "General"));
  report();
  leave();
  // 00000300 lies outside the numbers and warehouse 07 outside the warehouses.
  EXPECT_EQ(printed(), (std::vector<std::string>{"B1"}));
}

TEST_P(winclaPAFTest, TheFormOffersTheLookupsOfItsCriterionAndCancelKeepsTheEntry) {
  open();
  form(4);
  EXPECT_EQ(user_.text("?QCL:CLASIFICA"), "Fecha Pedido");
  EXPECT_EQ(user_.text("?Button3"), "C");
  EXPECT_EQ(user_.text("?Button4"), "C");
  ASSERT_TRUE(user_.type("?QCL:CNS", "3"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // Had the typed 3 been kept, this entry would show it and would have moved behind the zeros.
  EXPECT_EQ(user_.rows("?List").at(3).at(0), "0");

  form(8);
  EXPECT_EQ(user_.text("?QCL:CLASIFICA"), "Empresa");
  EXPECT_TRUE(user_.hidden("?Button3"));
  EXPECT_TRUE(user_.hidden("?Button4"));
  ASSERT_TRUE(user_.type("?QCL:HASTA", "B"));
  ASSERT_TRUE(user_.type("?QCL:DESDE", "K"));
  // An upper bound below the lower one is raised to it: B comes before K, so it becomes K.
  EXPECT_EQ(user_.text("?QCL:HASTA"), "K");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitWindow(kTitle));

  // A warehouse that does not exist opens the warehouse list; leaving it
  // puts the focus back on the bound.
  form(2);
  ASSERT_TRUE(user_.type("?QCL:DESDE", "09"));
  ASSERT_TRUE(user_.waitWindow("Bodegas"));
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.waitWindow(kForm));
  EXPECT_EQ(user_.focused(), "?QCL:DESDE");
  EXPECT_EQ(user_.text("?QCL:DESDE"), "09");
  ASSERT_TRUE(user_.press("?Button3"));
  ASSERT_TRUE(user_.waitWindow("Bodegas"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kForm));
  EXPECT_EQ(user_.text("?QCL:DESDE"), "03");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  leave();
}

VELT1_ON_BOTH_ENGINES(winclaPAFTest);

}  // namespace
}  // namespace velt1::test
