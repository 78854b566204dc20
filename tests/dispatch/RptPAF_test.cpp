// The dispatch voucher from the posting's rows on both engines, through its
// "Archivo" line: the amount with the item's tax rate, the prices switch,
// the return type's arithmetic and the delivered total.
#include "dispatch/RptPAF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/nuv40/output_globals.h"
#include "components/qb40/globals.h"
#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "requests/request_globals.h"
#include "support/signed_on_test.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

// Each test hands rows to the report and reads back the text file it leaves in a temporary folder.
class RptPAFTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before the tables are filled.
    if (IsSkipped() || HasFatalFailure()) return;
    GLO::CIAUSR.set("01");
    GLO::BODEGA.set("05");
    GLO::CNSPAF = "K-1";
    NUV::TMPFILE.set((folder_ / "salida").string());
    // This row drives the report: although its value is empty, nothing prints when it cannot be
    // found, as the last test shows.
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('RPT:Logo', 'Logo', 'Alfanumerica', '')");
    // Article A points to the 16 % rate inserted below; B has an empty tax code and so gets no
    // tax.
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND, IVA) VALUES ('01', '05', 'A', 'Guantes', "
         "'UND', 'IVA16'), ('01', '05', 'B', 'Gasas', 'UND', '')");
    exec("INSERT INTO IPF (COMPANIA, CODIGO, TASA) VALUES ('01', 'IVA16', 16)");
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, USUARIO, TRAMITE) VALUES ('K-1', '01', '05', "
         "'00000123', 'ana', '1')");
  }
  void TearDown() override {
    // The destination is global and would otherwise carry over into the next test.
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  // The quantities are, in order, requested, delivered earlier, delivered by this posting and
  // returned by it.
  static qb40::PAFDRecord row(const char* article, double requested, double before, double now, double returned,
                              double price) {
    qb40::PAFDRecord r;
    r.CNSPAF = "K-1";
    r.ARTICULO = article;
    r.CCOSTO = "CC";
    r.Q_P_SOLICITA = requested;
    r.Q_P_APROB_T = before;
    r.Q_P_APROB_P = now;
    r.Q_P_APROB_D = returned;
    r.PRECIO = price;
    return r;
  }
  std::vector<std::string> run(const std::vector<qb40::PAFDRecord>& rows, std::uint8_t type) {
    NUV::DESTINO.set("Archivo");
    qb40::QPAFD queue;
    for (const qb40::PAFDRecord& r : rows) queue.add(r);
    dispatch::RptPAF(queue, type);
    // EXPECT is needed here because a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_EQ(ui::threadState().GlobalResponse, ui::Response::Completed);
    return linesOf((folder_ / "salida.kvx").string());
  }

  TempFolder folder_;
};

TEST_P(RptPAFTest, TheArchivoLineCarriesTheLastRowAndTheTotals) {
  struct Case {
    const char* name;
    std::vector<qb40::PAFDRecord> rows;
    std::uint8_t type;
    const char* prices;
    std::string line;
  };
  const std::vector<Case> cases{
      {"taxed dispatch",
       {row("A", 120, 0, 48, 0, 2.5)},
       1,
       "1",
       "Guantes,UND,000000000048.00,000000000139.20,000000000072.00,000000000120.00,A,CC,000000000120.00,"
       "000000000048.00,000000000072.00,000000000139.20,52,ana,58,59,60,"},
      {"prices off",
       {row("A", 120, 0, 48, 0, 2.5)},
       1,
       "0",
       "Guantes,UND,000000000048.00,000000000000.00,000000000072.00,000000000120.00,A,CC,000000000120.00,"
       "000000000048.00,000000000072.00,000000000000.00,52,ana,58,59,60,"},
      {"return",
       {row("B", 10, 8, 0, 2, 3)},
       2,
       "1",
       "Gasas,UND,000000000000.00,000000000006.00,000000000004.00,000000000010.00,B,CC,000000000010.00,"
       "000000000000.00,000000000004.00,000000000006.00,52,ana,58,59,60,"},
      {"two rows",
       {row("B", 1, 0, 0.5, 0, 0), row("B", 1, 0, 0.25, 0, 0)},
       1,
       "1",
       "Gasas,UND,000000000000.25,000000000000.00,000000000000.75,000000000001.00,B,CC,000000000002.00,"
       "000000000000.75,000000000001.25,000000000000.00,52,ana,58,59,60,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM VSV WHERE IDVARIABLE = 'Velt1:RptPafPrecio'");
    exec(std::string("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Velt1:RptPafPrecio', '', "
                     "'Numerica', '") + c.prices + "')");
    // Comparing with a vector of one line also checks that several rows still produce a single
    // line.
    EXPECT_EQ(run(c.rows, c.type), std::vector<std::string>{c.line});
  }
}

// The report is called directly because run() would also expect a Completed response, which this
// case leaves open.
TEST_P(RptPAFTest, WithoutTheDrivingRowNothingIsPrinted) {
  // Only the letter case of the name changes, so the lookup must tell case apart on both engines.
  exec("UPDATE VSV SET IDVARIABLE = 'Rpt:Logo' WHERE IDVARIABLE = 'RPT:Logo'");
  NUV::DESTINO.set("Archivo");
  qb40::QPAFD queue;
  queue.add(row("A", 1, 0, 1, 0, 1));
  dispatch::RptPAF(queue, 1);
  EXPECT_TRUE(linesOf((folder_ / "salida.kvx").string()).empty());
}

VELT1_ON_BOTH_ENGINES(RptPAFTest);

}  // namespace
}  // namespace velt1::test
