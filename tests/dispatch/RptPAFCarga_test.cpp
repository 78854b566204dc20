// The vehicle load sheet on both engines, through its "Archivo" text file:
// each load row broken down into pallets, boxes and units (sizes of 0
// skipping their level), its item read in its delivering warehouse, the
// heading line, and the sheet the confirmation prints after its posting
// when the last item's warehouse asks for it.
#include "dispatch/RptPAFCarga.h"

#include <gtest/gtest.h>

#include "components/nuv40/output_globals.h"
#include "dispatch/vehicle_fixture.h"
#include "requests/request_globals.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

constexpr std::string_view kHeading =
    "FECHA PEDIDO|CLIENTE|PLACA VEHICULO|ORDEN SALIDA|HORA INICIO|FACTURA|NOMBRE AUXILIAR|PRODUCTO|UBICACION|"
    "ESTIBAS|CAJAS|UNIDADES";

// The tests run the report to a text file and compare its lines. The exception is the posting
// test, which clears the destination and watches whether the sheet is shown.
class RptPAFCargaTest : public VehicleDispatchTest {
 protected:
  void SetUp() override {
    VehicleDispatchTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The second setting names the group VEHIC, in which the vehicle V01 is looked up. Its CAMPO_4
    // is what the sheet prints in the client column.
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Rpt:Logo', 'Logo', 'Alfanumerica', ''), "
         "('Tge:PafIDNAVEGACION', 'Vehiculo', 'Alfanumerica', 'VEHIC')");
    exec("INSERT INTO WAD (GRUPO, CODIGO, CAMPO_4) VALUES ('VEHIC', 'V01', 'Transportes Andes')");
    ASSERT_FALSE(dir_.path().empty());
    // A base name without extension: the report's text is read back from the same name with .kvx
    // added.
    NUV::TMPFILE.set((dir_ / "salida").string());
    NUV::DESTINO.set("Archivo");
  }
  void TearDown() override {
    // The destination is a global that outlives the test. Left at the file, it would redirect the
    // reports of later tests.
    NUV::DESTINO.set("");
    VehicleDispatchTest::TearDown();
  }

  // The pallet size is stored as text and the box size as a number, hence the quotes around the
  // first alone. The update goes by article code and reaches its rows in all warehouses.
  void sizes(const std::string& article, const std::string& pallet, double box) {
    exec(fmt::format("UPDATE ART SET Q_ESTIBA = '{}', PESO_NETO = {} WHERE ARTICULO = '{}'", pallet, box, article));
  }
  // Writes a load row directly, without a posting. The article need not exist, which the case NO
  // relies on.
  void loadRow(const std::string& number, const std::string& article, double quantity,
               const std::string& position = "") {
    exec(fmt::format("INSERT INTO PAFM (CNSPAF, ITEM_P, ARTICULO, LOTENROINTERNO, UBICACION, UNDCIAL, UND, "
                     "CANTIDAD) VALUES ('R1', '{}', '{}', 'L1', '{}', 'CJ', 'U{}', {})",
                     number, article, position, article, quantity));
  }
  std::vector<std::string> textFile() {
    GLO::CNSPAF = "R1";
    dispatch::RptPAFCarga();
    return linesOf((dir_ / "salida.kvx").string());
  }
  // Product, position, pallets, boxes and units of a row line.
  static std::vector<std::string> rowValues(const std::string& line) {
    // Splits at the bars and keeps empty fields, so that the positions below hold when a column is
    // blank. The text after the last bar is added separately.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', start)) {
      fields.push_back(line.substr(start, bar - start));
      start = bar + 1;
    }
    fields.push_back(line.substr(start));
    // A line with another number of columns is returned whole. It then fails the comparison, where
    // the fixed positions below would read past the end.
    if (fields.size() != 12) return fields;
    for (std::string& f : fields) f = trim(f);
    return {fields[7], fields[8], fields[9], fields[10], fields[11]};
  }
  TempFolder dir_;
};

// Pallets are taken out first, then boxes from the rest. For A, 130 is 2 x 60 with 10 left, too
// few for a box of 12, and 84 is 60 + 2 x 12. B has no pallet size, so 30 is 2 boxes and 6. C has
// no box size, so its remaining 10 are units. D's 23 is 2 x 10 with 3 left, below its box of 4.
TEST_P(RptPAFCargaTest, EachLoadRowIsBrokenDownIntoPalletsBoxesAndUnits) {
  article("A", 1, 12);
  sizes("A", "60", 12);
  article("B", 1, 12);
  sizes("B", "0", 12);
  article("C", 1, 12);
  sizes("C", "60", 0);
  article("D", 1, 12, "02");
  sizes("D", "10", 4);
  request("R1", 1);
  item("R1", {.itemP = "   1", .article = "A", .solicita = 1});
  // D is registered in 02 alone. Its description and sizes appear because this item delivers from
  // 02.
  item("R1", {.itemP = "   2", .article = "D", .solicita = 1, .bodega = "02"});
  struct Case {
    std::string number, article;
    double quantity;
    std::vector<std::string> values;
  };
  const std::vector<Case> cases{
      {"   1", "A", 130, {"A  Articulo A", "Zona 1  Rack 4", "2", "0", "10"}},
      {"   2", "A", 84, {"A  Articulo A", "", "1", "2", "0"}},
      {"   3", "B", 30, {"B  Articulo B", "", "0", "2", "6"}},
      {"   4", "C", 130, {"C  Articulo C", "", "2", "0", "10"}},
      {"   5", "D", 23, {"D  Articulo D", "", "2", "0", "3"}},
      {"   6", "NO", 5, {"", "", "0", "0", "5"}},
  };
  for (const Case& c : cases) loadRow(c.number, c.article, c.quantity, c.number == "   1" ? "Zona 1  Rack 4" : "");
  const std::vector<std::string> lines = textFile();
  ASSERT_EQ(lines.size(), cases.size() + 1);
  EXPECT_EQ(lines[0], kHeading);
  std::vector<std::vector<std::string>> seen;
  for (std::size_t k = 1; k < lines.size(); ++k) seen.push_back(rowValues(lines[k]));
  // The rows are searched for and not compared by place, so the test does not fix the order in
  // which they are printed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_NE(std::find(seen.begin(), seen.end(), c.values), seen.end());
  }
  // Cuts the line at its second bar, which leaves the request's date and the name of the vehicle.
  EXPECT_EQ(lines[1].substr(0, lines[1].find('|', lines[1].find('|') + 1)), "15.01.2024|Transportes Andes");
}

// Nothing to load is not an error: the file is still written, with the column names and no row.
TEST_P(RptPAFCargaTest, ARequestWithoutLoadRowsWritesTheHeadingAlone) {
  request("R1", 1);
  EXPECT_EQ(textFile(), std::vector<std::string>{std::string(kHeading)});
}

// The request delivers from 01 and then from 02. The sheet is printed when 02 asks for it and not
// when 01 does, so the last item decides.
TEST_P(RptPAFCargaTest, TheConfirmationPrintsItWhenTheLastItemsWarehouseAsks) {
  struct Case {
    const char* name;
    std::string asking;
    bool printed;
  };
  for (const Case& c : std::vector<Case>{{"last item's warehouse", "02", true}, {"another one", "01", false}}) {
    SCOPED_TRACE(c.name);
    // SetUp sent the output to the file. Here the sheet has to be shown, which is what sheetShown
    // records.
    NUV::DESTINO.set("");
    // The first round posts the request and changes stock and movements, so the second one has to
    // start from empty tables.
    for (const char* table : {"PAF", "PAFD", "PAFM", "MVM", "MVI", "SAI", "ART", "ARTL", "UNC", "VSS"}) {
      exec(std::string("DELETE FROM ") + table);
    }
    exec("INSERT INTO VSS (BODEGA, IMPRIMIRCOMPROBANTE) VALUES ('" + c.asking + "', '1')");
    article("A", 1, 1, "01");
    lot("A", "L1", 10, "01");
    article("B", 1, 1, "02");
    lot("B", "M1", 10, "02");
    request("R1", 5);
    item("R1", {.itemP = "   1", .article = "A", .solicita = 2, .aprobP = 2, .lot = "L1"});
    item("R1", {.itemP = "   2", .article = "B", .solicita = 3, .aprobP = 3, .lot = "M1", .bodega = "02"});
    post("R1", 0, c.printed);
    EXPECT_EQ(sheetShown, c.printed);
  }
}

VELT1_ON_BOTH_ENGINES(RptPAFCargaTest);

}  // namespace
}  // namespace velt1::test
