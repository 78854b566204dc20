// The delivery-control sheet on both engines, read through its "Archivo"
// text file: the pallets, boxes and loose units, the total units, the
// container mark, the batch date and position, the date of the line in
// hand, the statement kept in GLO:FILTRADO, and a line that is not printed.
#include "dispatch/RptPAFConEnt.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sstream>
#include <string>
#include <vector>

#include "components/nuv40/output_globals.h"
#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

constexpr std::string_view kHeading =
    "NRO,AÑO,MES,DIA,PRODUCTO,REF. GARRAFA,REF. BOTELLA,REF. MEDIA,OTRA REFERENCIA,LOTE,ESTIBAS,CAJAS,UNIDADES,"
    "ZONA,UBICACION,TOTAL UNIDADES";

// Meant for lines whose last field has content: getline gives no field for an empty text after the
// last comma. The row line ends in its total, so it gives 16. The sheet's record ends in a comma
// and gives 44.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) out.push_back(field);
  return out;
}

// SetUp builds one complete printable movement line with its article, unit, batch and classifiers.
// Each test then changes or removes one part and reads the effect in the file.
class RptPAFConEntTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    NUV::TMPFILE.set((folder_ / "salida").string());
    NUV::DESTINO.set("Archivo");
    GLO::EMPRESA.set("Licores del Valle");
    // The second header has no lines. It serves the case in which the line named belongs to
    // another header.
    exec("INSERT INTO MVI (CNSMVI, COMPANIA, BODEGA, ANO, MES, TRANS) VALUES (500, 'EMP1', '01', '2024', '03', "
         "'SD'), (501, 'EMP1', '01', '2024', '03', 'SD')");
    exec("INSERT INTO MVM (CNS, COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, UND, UNDCIAL, DB_CR, "
         "LOTENROINTERNO, F_TRANS) VALUES (900, 'EMP1', '01', '2024', '03', 500, 'SD', 'A', 95, 'UND', 'UND', 'DB', "
         "'L1', " + dateLiteral(2024, 3, 9) + "), (901, 'EMP1', '01', '2024', '03', 500, 'SD', 'A', 5, 'UND', "
         "'UND', 'CR', 'L1', " + dateLiteral(2024, 3, 9) + ")");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PRESENTACION, UND, Q_ESTIBA, PESO_NETO) VALUES "
         "('EMP1', '01', 'A', 'Ron Viejo', 'Botella 750', 'UND', '40', 12)");
    // The factor turns the line's quantity into total units: 1 for UND and 12 for CJ.
    exec("INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, DESCRIPCION, FACTOR) VALUES "
         "('EMP1', '01', 'UND', 'UND', 'Unidad', 1), ('EMP1', '01', 'UND', 'CJ', 'Caja', 12)");
    // The batch holds only codes for zone and position. Their printed names come from the
    // classifier rows below.
    exec("INSERT INTO LIV (COMPANIA, BODEGA, LOTENROINTERNO, FECHARECIBO, ZONA_INDICE, ZONA_CODIGO, UBIC_INDICE, "
         "UBIC_CODIGO) VALUES ('EMP1', '01', 'L1', " + dateLiteral(2024, 2, 1) + ", 'ZONA', 'Z1', 'UBIC', 'U7')");
    exec("INSERT INTO DTS (INDICE, CODIGO, DESCRIPCION) VALUES ('ZONA', 'Z1', 'Zona Norte'), "
         "('UBIC', 'U7', 'Estante siete')");
    GLO::CNSMVI.set("500");
    GLO::CNSMVM.set("900");
    // The report prefers the date in this buffer when it holds the same line. A record left by an
    // earlier test could otherwise change the date.
    qb40::buffers().MVM = qb40::MVMRecord{};
  }
  void TearDown() override {
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  // The text file of one run on this thread.
  std::vector<std::string> run() {
    dispatch::RptPAFConEnt();
    return linesOf((folder_ / "salida.kvx").string());
  }

  TempFolder folder_;
};

TEST_P(RptPAFConEntTest, TheFileHoldsTheHeadingTheLineAndTheSheetsRecord) {
  const std::vector<std::string> lines = run();
  // The column names, the printed line, and the record of the sheet with its numbered fields.
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], kHeading);
  // The day is the line's own, 9 March. The column headed LOTE holds the date the batch was
  // received and not its number, and the classifiers appear by name.
  EXPECT_EQ(lines[1],
            "500,2024,3,9,A   Ron Viejo   Botella 750,,X,,,01.02.2024,2,1,3,Zona Norte,Estante siete,          95.00");
  EXPECT_EQ(lines[2],
            "3,4,5,6,7,500,9,10,11,12,13,14,000000000000003,000000000000009,000000000002024,20,21,22,23,24,"
            "A   Ron Viejo   Botella 750,26,,X,,,31,01.02.2024,33,2,35,1,37,3,39,Zona Norte,41,000000000095.00,43,"
            "Estante siete,47,48,50,51,");
  // The statement explains which lines print: header, debit mark and line number must all match.
  EXPECT_EQ(GLO::FILTRADO.get(),
            "SELECT * FROM MVM WHERE MVM.CNSMVI = '500' AND MVM.DB_CR = 'DB' AND MVM.CNS = '900'");
}

TEST_P(RptPAFConEntTest, BreaksTheQuantityIntoPalletsBoxesAndUnits) {
  struct Case {
    const char* name;
    double quantity;
    std::string unit, pallet;
    double box;
    std::string pallets, boxes, units, total;
  };
  // The breakdown works on the quantity as entered and the total on the quantity times the factor,
  // so 10 CJ stay 10 loose units but total 120. Without a pallet size, 0 or blank, all goes to
  // boxes: 95 is 7 x 12 + 11. Without a box size the 15 left over stay units. A unit with no
  // factor row makes the total 0.00, not the plain quantity.
  const std::vector<Case> cases{
      {"95 on pallets of 40, boxes of 12", 95, "UND", "40", 12, "2", "1", "3", "95.00"},
      {"100 on pallets of 40, boxes of 10", 100, "UND", "40", 10, "2", "2", "0", "100.00"},
      {"80 on pallets of 40", 80, "UND", "40", 12, "2", "0", "0", "80.00"},
      {"10 in a unit of factor 12", 10, "CJ", "40", 12, "0", "0", "10", "120.00"},
      {"no pallet size: everything in boxes", 95, "UND", "0", 12, "0", "7", "11", "95.00"},
      {"pallet size blank", 30, "UND", "", 12, "0", "2", "6", "30.00"},
      {"no box size: the leftover in units", 95, "UND", "40", 0, "2", "0", "15", "95.00"},
      {"a unit without factor row", 10, "XX", "40", 12, "0", "0", "10", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(fmt::format("UPDATE MVM SET Q_MVMES = {}, UNDCIAL = '{}' WHERE CNS = 900", c.quantity, c.unit));
    exec(fmt::format("UPDATE ART SET Q_ESTIBA = '{}', PESO_NETO = {}", c.pallet, c.box));
    const std::vector<std::string> lines = run();
    ASSERT_EQ(lines.size(), 3U);
    const std::vector<std::string> f = fieldsOf(lines[1]);
    ASSERT_EQ(f.size(), 16U);
    EXPECT_EQ(f[10] + "|" + f[11] + "|" + f[12], c.pallets + "|" + c.boxes + "|" + c.units);
    EXPECT_EQ(trim(f[15]), c.total);
    // The total is padded on the left to a fixed 15 characters, which is why it is trimmed before
    // it is compared.
    EXPECT_EQ(f[15].size(), 15U);
  }
}

// One of the four columns gets the X. The match is exact: a small b or a leading blank falls to
// the last column, and so does an empty presentation.
TEST_P(RptPAFConEntTest, ThePresentationsFirstCharacterMarksTheReference) {
  struct Case {
    std::string presentation;
    std::string marks;  // garrafa, botella, media, otra
  };
  const std::vector<Case> cases{
      {"Garrafa 4 L", "X|||"}, {"Botella 750", "|X||"}, {"Media 375", "||X|"},
      {"botella 750", "|||X"}, {" Botella", "|||X"},    {"", "|||X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presentation);
    exec("UPDATE ART SET PRESENTACION = '" + c.presentation + "'");
    const std::vector<std::string> f = fieldsOf(run().at(1));
    ASSERT_EQ(f.size(), 16U);
    EXPECT_EQ(f[5] + "|" + f[6] + "|" + f[7] + "|" + f[8], c.marks);
  }
}

// The sheet is still printed when its lookups fail. Zone and position go empty with the batch row,
// since their codes are found there, although the classifier names still exist.
TEST_P(RptPAFConEntTest, AnAbsentItemBatchOrClassifierLeavesItsFieldsEmpty) {
  exec(std::string("DELETE FROM ART"));
  exec(std::string("DELETE FROM LIV"));
  const std::vector<std::string> f = fieldsOf(run().at(1));
  ASSERT_EQ(f.size(), 16U);
  EXPECT_EQ(f[4], "");  // six blanks, clipped
  // An absent article has an empty presentation, which counts as the other reference.
  EXPECT_EQ(f[8], "X");
  EXPECT_EQ(f[9] + "|" + f[13] + "|" + f[14], "||");
  // Without sizes the whole quantity is loose units.
  EXPECT_EQ(f[10] + "|" + f[11] + "|" + f[12], "0|0|95");
}

// Code and separator take 4 characters, so 56 of the 70 letters fit in the 60. The presentation,
// which comes last, is lost entirely.
TEST_P(RptPAFConEntTest, TheProductLineIsCutAtSixtyCharacters) {
  exec("UPDATE ART SET DESCRIPCION = '" + std::string(70, 'd') + "'");
  const std::vector<std::string> f = fieldsOf(run().at(1));
  ASSERT_EQ(f.size(), 16U);
  EXPECT_EQ(f[4], "A   " + std::string(56, 'd'));
}

// Each case fails one condition of the statement: 901 is a credit, 900 belongs to header 500 and
// not 501, and an empty number matches no line.
TEST_P(RptPAFConEntTest, ALineThatIsNotADebitOfTheHeaderPrintsNoSheet) {
  struct Case {
    const char* name;
    std::string header, line;
  };
  for (const Case& c : {Case{"a credit line", "500", "901"}, Case{"a line of another header", "501", "900"},
                        Case{"no line named", "500", ""}}) {
    SCOPED_TRACE(c.name);
    GLO::CNSMVI.set(c.header);
    GLO::CNSMVM.set(c.line);
    const std::vector<std::string> lines = run();
    // One line fewer than a normal run: the heading and the sheet's record are written, and the
    // printed line between them is missing.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], kHeading);
    // The 44 fields show that this is the sheet's record and not a printed line, which would have
    // 16.
    EXPECT_EQ(fieldsOf(lines[1]).size(), 44U);
  }
}

// The buffer may hold a date that the table does not have yet. Its 20 March wins over the stored 9
// March, but only while its line number is the one being printed.
TEST_P(RptPAFConEntTest, TheDateIsTheLineInHandsWhenTheBufferHoldsThatLine) {
  // A reference to the buffer itself, so what is assigned here is what the report reads.
  qb40::MVMRecord& inHand = qb40::buffers().MVM;
  inHand.CNSMVM = 900;
  inHand.F_TRANS = makeDate(2024, 3, 20);
  std::vector<std::string> f = fieldsOf(run().at(1));
  ASSERT_EQ(f.size(), 16U);
  EXPECT_EQ(f[1] + "/" + f[2] + "/" + f[3], "2024/3/20");

  // The buffer holds another line: the date of the line read.
  inHand = qb40::MVMRecord{};
  // The date is the same 20 March as before. The line number alone differs, which must be enough
  // to return to the stored date.
  inHand.CNSMVM = 901;
  inHand.F_TRANS = makeDate(2024, 3, 20);
  f = fieldsOf(run().at(1));
  ASSERT_EQ(f.size(), 16U);
  EXPECT_EQ(f[1] + "/" + f[2] + "/" + f[3], "2024/3/9");
}

VELT1_ON_BOTH_ENGINES(RptPAFConEntTest);

}  // namespace
}  // namespace velt1::test
