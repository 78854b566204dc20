// The demonstration data of price lists, payment forms and requests, on both
// engines, as the procedures that read them find it.
#include <gtest/gtest.h>

#include <string>

#include "components/qb40/database_setup.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Each test gets a database already filled by initDatabase with its demonstration data, and reads
// it both with plain SQL and through the drom procedures.
class PricingDemoData : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or a fatal failure inside the base SetUp returns only from that function, so it is
    // tested here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    const qb40::InitReport report = qb40::initDatabase(*conn_, true);
    ASSERT_TRUE(report.error.ok()) << report.error.text << ": " << report.error.fileError;
  }
  std::string text(const std::string& sql) {
    auto rows = conn_->query(sql);
    return rows->next() ? rows->text(0) : "<none>";
  }
};

TEST_P(PricingDemoData, ListsFormsVehiclesAndSeriesAreReadyForTheProcedures) {
  // Each price line names its list by code and by header number.
  EXPECT_EQ(text("SELECT COUNT(*) FROM RLP WHERE NOT EXISTS (SELECT 1 FROM LIP WHERE LIP.CNSLIP = RLP.CNSLIP "
                 "AND LIP.LISTA_PRECIOS = RLP.LISTA_PRECIOS)"),
            "0");
  EXPECT_EQ(text("SELECT COUNT(DISTINCT LISTA_PRECIOS) FROM RLP WHERE CODIGO_USO = 'Articulo' AND COMPANIA = '01'"),
            "2");
  EXPECT_EQ(text("SELECT COUNT(*) FROM RLP WHERE NOT EXISTS (SELECT 1 FROM MND WHERE MND.MONEDA = RLP.MONEDA_PATRON)"),
            "0");
  EXPECT_EQ(text("SELECT COUNT(*) FROM FPF WHERE DESCRIPCION IN ('Contado', 'Cheque')"), "2");
  EXPECT_EQ(text("SELECT COUNT(*) FROM FUN"), "2");
  // The number of VSS rows with this pair of codes must equal the number of warehouses, taken from
  // BDG so that the check follows the data.
  EXPECT_EQ(text("SELECT COUNT(*) FROM VSS WHERE TRANSDESPACHO = '02' AND TRANSDEVOLUCION = '05'"),
            text("SELECT COUNT(DISTINCT BODEGA) FROM BDG"));

  // The lookups below use the group as the procedure answers it; the direct query on WAD confirms
  // that the rows are stored under the same one.
  const std::string group = drom::VERTGE("Tge:PafIDNAVEGACION");
  EXPECT_EQ(group, "VEHIC");
  EXPECT_EQ(drom::O_TRAEWAD(group, "VEH-001", {}, {}, "Placa"), "TKM-451");
  EXPECT_EQ(drom::O_TRAEWAD(group, "VEH-002", {}, {}, "Conductor"), "80765432");
  EXPECT_EQ(text("SELECT CAMPO_8 FROM WAD WHERE GRUPO = 'VEHIC' AND CODIGO = 'VEH-001'"), "8000");
  // For these labels it is enough that some text is found, since no exact value is expected.
  for (const char* label : {"Nomconductor", "Distribuidor", "Fletes", "Factura"}) {
    EXPECT_FALSE(drom::O_TRAEWAD(group, "VEH-001", {}, {}, label).empty()) << label;
  }

  // CIAUSR is global state and is set before the two OGENGCSS calls, not passed to them.
  GLO::CIAUSR.set("01");
  EXPECT_EQ(drom::OGENGCSS("PAF", "1", ""), "1");
  // The demonstration quotation took the first number.
  EXPECT_EQ(drom::OGENGCSS("CTZ", "1", ""), "2");
}

VELT1_ON_BOTH_ENGINES(PricingDemoData);

}  // namespace
}  // namespace velt1::test
