// The request support report on both engines, run as a batch caller runs
// it: the items still to deliver in item order, the ".kvx" lines of
// "Archivo", the request printed once whatever the driving rows, and a
// failed item statement reported without stopping the report.
#include "requests/RptPAFsol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/nuv40/output_globals.h"
#include "frame/library_globals.h"
#include "frame/report_frame.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/ui/thread_state.h"
#include "requests/request_globals.h"
#include "support/signed_on_test.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

// The column names of the first line. BODEGA and DESCRIPCION appear twice, so a column is told by
// its position and not by its name.
constexpr const char* kHeader =
    "EMPRESA,NIT,BODEGA,DESCRIPCION,USUARIO,PEDIDO,FECHA PEDIDO,BODEGA,NRO NAVEGACION,COD_PIDIO,NOM_PIDIO,"
    "COD_ENTREGA,NOM_ENTREGA,ARTICULO,DESCRIPCION,UND,SOLICITADA,CCOSTO,Depto,SUCURSAL,UBICACION,AREA,SECCION,"
    "GRUPO,SUBGRUPO,PROYECTO";

// Runs the support report for request K-123 straight from the test, with no scripted user, and
// compares the text file line by line. SetUp stores two items, of which only article A has a
// quantity to deliver. run() sets the destination, calls the report and returns its response;
// archivo() reads the file afterwards.
class RptPAFsolTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GLO::EMPRESA.set("Empresa Uno");
    GLO::NIT.set("800100");
    GLO::CNSPAF = "K-123";
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Rpt:Logo', 'Logo', 'Alfanumerica', '')");
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '01', 'Central')");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES ('EMP1', '01', 'A', 'Guantes', "
         "'CAJ'), ('EMP1', '01', 'B', 'Gasas', 'UND')");
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO, IDNAVEGACION, COD_PIDIO, NOM_PIDIO, "
         "COD_ENTREGA, NOM_ENTREGA, USUARIO, TRAMITE) VALUES ('K-123', 'EMP1', '01', '00000123', " +
         dateLiteral(2025, 3, 7) + ", 'NAV-7', 'F1', 'Luis Paz', 'F2', 'Eva Rios', 'ana', 'T')");
    // Stored out of item order: the report reads them in item order.
    item("0002", "B", 2.5, 0);
    // Item B above has 0 in Q_P_APROB_P and gets no line of its own, but as the last item read it
    // still shapes the closing line.
    item("0001", "A", 5, 5);
    ASSERT_FALSE(dir_.path().empty());
    NUV::TMPFILE.set((dir_ / "salida").string());
  }
  void TearDown() override {
    // Cleared because run() leaves this global set to "Archivo".
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  // Each code is a prefix plus the article, such as CA, DA or SGB, so a value in the file shows
  // both the column and the item it came from.
  void item(const std::string& number, const std::string& article, double requested, double toDeliver) {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_P, CCOSTO, DPTO, SUCURSAL, UBICACION, "
         "AREA, SECCION, GRUPO, SUBGRUPO, PROYECTO) VALUES ('K-123', '" + number + "', '" + article + "', " +
         std::to_string(requested) + ", " + std::to_string(toDeliver) + ", 'C" + article + "', 'D" + article +
         "', 'S" + article + "', 'U" + article + "', 'A" + article + "', 'E" + article + "', 'G" + article +
         "', 'SG" + article + "', 'P" + article + "')");
  }
  ui::Response run() {
    NUV::DESTINO.set("Archivo");
    // The query object passed in is empty; the request is chosen by GLO::CNSPAF from SetUp.
    qb40::QPAFD none;
    requests::RptPAFsol(none);
    return ui::threadState().GlobalResponse;
  }
  std::vector<std::string> archivo() const { return linesOf((dir_ / "salida.kvx").string()); }

  TempFolder dir_;
};

// The extra driving row differs from the one in SetUp only in the case of its name.
TEST_P(RptPAFsolTest, PrintsTheItemsStillToDeliverAndTheClosingLine) {
  // A second driving row must not print the request twice.
  exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('RPT:Logo', 'Logo', 'Alfanumerica', '')");
  ASSERT_EQ(run(), ui::Response::Completed);
  // FECHA PEDIDO is written as a day number, 81884 for 7 March 2025. The closing line mixes two
  // items: description and unit are those of A, the last item printed, while the quantity 2.50 and
  // the codes are those of B, the last item read.
  EXPECT_EQ(archivo(),
            (std::vector<std::string>{
                kHeader,
                "Empresa Uno,800100,01,Central,ana,00000123,81884,01,NAV-7,F1,Luis Paz,F2,Eva Rios,A,Guantes,CAJ,5,"
                "CA,DA,SA,UA,AA,EA,GA,SGA,PA",
                "Guantes,CAJ,000000000002.50,B,SB,UB,CB,DB,PB,SGB,GB,EB,AB,000000000005.00,58,ana,64,65,66,"}));
}

TEST_P(RptPAFsolTest, NothingToDeliverLeavesTheHeaderAndClosingLinesOnly) {
  // With no item printed, no article is read either, so the closing line starts with an empty
  // description and unit and its total is zero; B's quantity and codes remain.
  exec("UPDATE PAFD SET Q_P_APROB_P = 0");
  ASSERT_EQ(run(), ui::Response::Completed);
  const std::vector<std::string> lines = archivo();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], kHeader);
  EXPECT_EQ(lines[1], ",,000000000002.50,B,SB,UB,CB,DB,PB,SGB,GB,EB,AB,000000000000.00,58,ana,64,65,66,");
}

TEST_P(RptPAFsolTest, AnArticleMissingInTheWarehousePrintsBlank) {
  exec("DELETE FROM ART WHERE ARTICULO = 'A'");
  ASSERT_EQ(run(), ui::Response::Completed);
  const std::vector<std::string> lines = archivo();
  ASSERT_EQ(lines.size(), 3U);
  // The item keeps its line, code and quantity 5; only description and unit are empty between the
  // commas.
  EXPECT_NE(lines[1].find(",Eva Rios,A,,,5,"), std::string::npos) << lines[1];
}

// Instantiates the suite for both engines; the tests above do not run without it.
VELT1_ON_BOTH_ENGINES(RptPAFsolTest);

}  // namespace
}  // namespace velt1::test
