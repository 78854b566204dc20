// The vehicle dispatch document on both engines: the totals, units and
// weight of the items it reads, the notes lines, the lot dates, the
// sixteen printed lines against the text file, and a failed statement.
#include "requests/RptPAFVehic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "components/nuv40/output_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/report/metafile_reader.h"
#include "platform/ui/thread_state.h"
#include "requests/request_globals.h"
#include "support/signed_on_test.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

// Prepares one request, K1, with its vehicle, two articles and one unit factor, and leaves the
// items to each test. item() adds them; document() returns the computed values without output, and
// textFile() runs the whole report and reads back what it wrote. The report finds its request
// through GLO::CNSPAF and its output through the NUV globals, so these are set before any run.
class RptPAFVehicTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Rpt:Logo', 'Logo', 'Alfanumerica', ''), "
         "('Tge:PafIDNAVEGACION', 'Vehiculo', 'Alfanumerica', 'VEHIC')");
    // The vehicle is written through its record buffer, which is shared and therefore cleared
    // first, so that no field of an earlier record is stored with it.
    qb40::WADRecord& vehicle = qb40::buffers().WAD;
    vehicle = qb40::WADRecord{};
    vehicle.GRUPO = "VEHIC";
    vehicle.CODIGO = "V01";
    vehicle.CAMPO_4 = "Transportes Andes";
    vehicle.OBSERVACIONES = "a\r\nb\r\n";
    ASSERT_EQ(qb40::managers().WAD.insert(), Level::Benign);
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, IDNAVEGACION, NOMAFILIADO, IDAFILIADO, "
         "F_PEDIDO) VALUES ('K1', 'EMP1', '01', '00000042', '1', 'V01', 'Juan Perez', '79123456', " +
         dateLiteral(2024, 3, 7) + ")");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PRESENTACION, UND, PESO_BRUTO) VALUES "
         "('EMP1', '01', 'A1', 'Tornillo hexagonal 1/4 x 2', 'Caja por 100', 'UN', 1.25), "
         "('EMP1', '01', 'A2', 'Tuerca', 'Bolsa', 'UN', 0.5)");
    // The only factor: one CJ is 24 UN. An item in any other unit finds no row.
    exec("INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, DESCRIPCION, FACTOR) VALUES "
         "('EMP1', '01', 'UN', 'CJ', 'Caja', 24)");
    GLO::CNSPAF = "K1";
    ASSERT_FALSE(dir_.path().empty());
    // A base path without extension; the report adds "001.wmf", ".pqz" or ".kvx" according to what
    // it writes.
    NUV::TMPFILE.set((dir_ / "salida").string());
  }
  void TearDown() override {
    // The destination is a global that the tests set, so it is cleared before the next test.
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  // State "1" is one that the report includes. The number is stored without padding, which matters
  // for the order of ten items or more.
  void item(int number, const std::string& article, double quantity, const std::string& unit,
            const std::string& state = "1") {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, UNDCIAL, ESTADO) VALUES ('K1', '" +
         std::to_string(number) + "', '" + article + "', " + std::to_string(quantity) + ", '" + unit + "', '" +
         state + "')");
  }

  // The document of request K1 as the report computes it.
  std::optional<requests::DispatchDocument> document() {
    // Loads K1 into the PAF buffer, from which dispatchDocument() starts. No value comes back if
    // the row cannot be read, so callers assert on the result before using it.
    qb40::buffers().PAF = qb40::PAFRecord{};
    qb40::buffers().PAF.CNSPAF = "K1";
    if (qb40::managers().PAF.tryFetch("PAFLLAVE0") != Level::Benign) return std::nullopt;
    return requests::dispatchDocument();
  }

  std::vector<std::string> textFile() {
    NUV::DESTINO.set("Archivo");
    requests::RptPAFVehic();
    EXPECT_EQ(ui::threadState().GlobalResponse, ui::Response::Completed);
    return linesOf((dir_ / "salida.kvx").string());
  }

  TempFolder dir_;
};

// Ten names with no separator at the end, whereas each item line closes with one after its date.
constexpr std::string_view kHeading =
    "CAMPO_4|NRO NAVEGACION|AFILIADO|IDAFILIADO|CANTIDAD SOLICITADA|FACTOR|DESCRIPCION|PRESENTACION|UNIDADES|FECHA";

TEST_P(RptPAFVehicTest, TotalsRoundEachQuantityAndTheWeightIsExact) {
  struct Case {
    const char* name;
    double first, second;
    double total;
  };
  // Both cases tell rounding each quantity from rounding the sum: 2.5 and 1.5 give 3 + 2 = 5 where
  // the sum is 4, and 2.4 twice gives 2 + 2 = 4 where 4.8 would become 5. The first also rules out
  // rounding halves to even, which gives 4.
  for (const Case& c : {Case{"halves away from zero", 2.5, 1.5, 5}, Case{"down", 2.4, 2.4, 4}}) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM PAFD");
    item(1, "A1", c.first, "CJ");
    item(2, "A2", c.second, "XX");  // no UNC row: factor 0
    const auto doc = document();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->items.size(), 2U);
    EXPECT_DOUBLE_EQ(doc->total, c.total);
    // The weight takes the unrounded quantities: 2.5 × 1.25 + 1.5 × 0.5 = 3.875 in the first case.
    EXPECT_DOUBLE_EQ(doc->weight, c.first * 1.25 + c.second * 0.5);
    EXPECT_EQ(doc->items[1].factor, "0");
    EXPECT_EQ(doc->items[1].units, "0");
  }
  EXPECT_EQ(document()->items[0].units, "58");  // 24 x 2.4 = 57.6
}

// States "2" and "4" are left out, "1" and "5" stay. The units are 24 × 1.5 = 36 and 24 × 2 = 48.
TEST_P(RptPAFVehicTest, ItemsPendingOrTakenOverAreLeftOut) {
  item(1, "A1", 1.5, "CJ");
  item(2, "A1", 3, "CJ", "2");
  item(3, "A1", 3, "CJ", "4");
  item(4, "A2", 2, "CJ", "5");
  const auto doc = document();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->items.size(), 2U);
  EXPECT_EQ(doc->items[0].units, "36");
  EXPECT_DOUBLE_EQ(doc->totalUnits, 36 + 48);
}

TEST_P(RptPAFVehicTest, NotesSplitAtEachLineBreak) {
  // A break at the very end opens one more, empty line. The seven-line text below shows that the
  // split itself has no limit; the limit of five belongs to the printed page.
  EXPECT_EQ(requests::notesLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(requests::notesLines("solo"), (std::vector<std::string>{"solo"}));
  EXPECT_EQ(requests::notesLines("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7").size(), 7U);
  const auto doc = document();
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->notes, (std::vector<std::string>{"a", "b", ""}));
}

TEST_P(RptPAFVehicTest, TheTextFileHasEveryItemWithItsLotDate) {
  item(1, "A1", 2.5, "CJ");
  // L2 is stored before L1, so the expected date, that of L1, cannot come from the order of
  // storage. A1 has no lot at all and its date stays blank.
  exec("INSERT INTO ARTL (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO) VALUES ('EMP1', '01', 'A2', 'L2'), "
       "('EMP1', '01', 'A2', 'L1')");
  exec("INSERT INTO LIV (COMPANIA, BODEGA, LOTENROINTERNO, FECHARECIBO) VALUES ('EMP1', '01', 'L1', " +
       dateLiteral(2024, 2, 9) + "), ('EMP1', '01', 'L2', " + dateLiteral(2024, 2, 20) + ")");
  item(2, "A2", 1, "CJ");
  const std::vector<std::string> lines = textFile();
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], kHeading);
  // 2.5 × 24 = 60 units; the two separators at the end enclose the empty date.
  EXPECT_EQ(lines[1], "Transportes Andes|V01|Juan Perez|79123456|2.5|24|Tornillo hexagonal 1/4 x 2|Caja por 100|60||");
  EXPECT_EQ(lines[2], "Transportes Andes|V01|Juan Perez|79123456|1|24|Tuerca|Bolsa|24|09.02.2024|");
}

TEST_P(RptPAFVehicTest, SeventeenItemsAllGoToTheFile) {
  // Stored from 17 down to 1, with the quantity equal to the item number so that each line can be
  // told apart. Item 17 has to come last, which holds for numeric order only: as text, "9" would
  // follow "17".
  for (int n = 17; n >= 1; --n) item(n, "A2", n, "CJ");
  const std::vector<std::string> lines = textFile();
  ASSERT_EQ(lines.size(), 18U);
  EXPECT_NE(lines[1].find("|1|24|"), std::string::npos) << lines[1];
  EXPECT_NE(lines[17].find("|17|24|"), std::string::npos) << lines[17];
}

// The printed page holds sixteen item lines and five notes lines.
TEST_P(RptPAFVehicTest, ThePagePrintsSixteenItemsAndFiveNotesLines) {
  // One item more than the page holds. The totals still cover all seventeen: 17.00 boxes and 17 ×
  // 24 = 408.00 units.
  for (int n = 1; n <= 17; ++n) item(n, "A2", 1, "CJ");
  exec("UPDATE WAD SET OBSERVACIONES = 'n1\r\nn2\r\nn3\r\nn4\r\nn5\r\nn6\r\nn7'");
  NUV::DESTINO.set("MetaFile");
  requests::RptPAFVehic();
  ASSERT_EQ(ui::threadState().GlobalResponse, ui::Response::Completed);
  const auto page = report::readMetafile((dir_ / "salida001.wmf").string());
  ASSERT_TRUE(page);
  std::vector<std::string> texts;
  // Trimmed because the comparisons below are for whole texts, and padding would make them miss.
  for (const auto& t : page->texts) texts.push_back(trim(t.text));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Tuerca"), 16);
  for (const char* shown : {"n1", "n5", "Total Cajas :", "17.00", "408.00", "00000042"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
  }
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "n6"), texts.end());
  EXPECT_EQ(linesOf((dir_ / "salida.pqz").string()).at(0),
            "#REPORT,AT(10,42,8271,11656),PAPER(PAPER:USER,8500,10000)#DETAIL,AT(,,,8615)");
}

TEST_P(RptPAFVehicTest, AllItemsPendingGiveTheHeadingAlone) {
  // The only item has state "2", so both the document and the file are without items, yet the
  // notes still come from the vehicle's row.
  item(1, "A1", 2, "CJ", "2");
  const auto doc = document();
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->items.empty());
  EXPECT_DOUBLE_EQ(doc->total, 0);
  EXPECT_EQ(doc->notes.size(), 3U);
  EXPECT_EQ(textFile(), (std::vector<std::string>{std::string(kHeading)}));
}

// Instantiates the suite, so that each test above runs on both engines.
VELT1_ON_BOTH_ENGINES(RptPAFVehicTest);

}  // namespace
}  // namespace velt1::test
