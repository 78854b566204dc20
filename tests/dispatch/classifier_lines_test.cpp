// The classifier lines of a posting: the rule that keeps a line's
// classifiers by what its transaction requires, and a posting that adds the
// entry and exit lines under one header in the request's warehouse.
#include "dispatch/classifier_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/qb40/globals.h"
#include "dispatch/posting_fixture.h"

namespace velt1::test {
namespace {

using dispatch::PostingResult;

qb40::TRRRecord rule(const char* trans, const char* type) {
  qb40::TRRRecord r;
  r.COMPANIA = "01";
  r.BODEGA = "07";  // the warehouse of a rule does not matter
  r.TRANS = trans;
  r.INDICE = type;
  return r;
}

qb40::TRCRecord classifierType(const char* type) {
  qb40::TRCRecord t;
  t.COMPANIA = "01";
  t.INDICE = type;
  return t;
}

TEST(ClassifierRule, KeepsTheClassifiersTheTransactionRequires) {
  // The required names are joined in capitals with nothing between them, so Ccosto and Subgrupo
  // for TR give CCOSTOSUBGRUPO. Area is required by XX alone and must not reach the list of TR or
  // TS.
  const std::vector<qb40::TRRRecord> rules{rule("TR", "Ccosto"), rule("TR", "Subgrupo"), rule("TS", "Subgrupo"),
                                           rule("TS", "DePTO"), rule("XX", "Area")};
  const std::vector<qb40::TRCRecord> types{classifierType("Ccosto"), classifierType("Subgrupo"),
                                           classifierType("DePTO"), classifierType("Area")};
  EXPECT_EQ(dispatch::requiredList(rules, types, "01", "TR"), "CCOSTOSUBGRUPO");
  EXPECT_EQ(dispatch::requiredList(rules, types, "01", "TS"), "SUBGRUPODEPTO");
  EXPECT_EQ(dispatch::requiredList(rules, types, "02", "TR"), "") << "another company's rules";

  struct Case {
    const char* required;
    // DPTO is kept when the list holds DEPTO, a spelling the field name does not share; an empty
    // list clears all six.
    std::vector<std::string> kept;  // UBICACION, AREA, CCOSTO, DPTO, GRUPO, SUBGRUPO
  };
  const std::vector<Case> cases{
      {"CCOSTOSUBGRUPO", {"", "", "C1", "", "G1", "S1"}},  // GRUPO occurs inside SUBGRUPO
      {"SUBGRUPODEPTO", {"", "", "", "D1", "G1", "S1"}},
      {"AREA", {"", "A1", "", "", "", ""}},
      {"", {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.required);
    // Starts with the six fields filled, so each blank in the result is the work of the rule,
    // which changes the line in place.
    qb40::MVMRecord line;
    line.UBICACION = "U1";
    line.AREA = "A1";
    line.CCOSTO = "C1";
    line.DPTO = "D1";
    line.GRUPO = "G1";
    line.SUBGRUPO = "S1";
    dispatch::applyClassifierRule(line, c.required);
    EXPECT_EQ((std::vector<std::string>{line.UBICACION, line.AREA, line.CCOSTO, line.DPTO, line.GRUPO,
                                        line.SUBGRUPO}),
              c.kept);
  }
}

// Adds two transactions, TR as entry and TS as exit, and leaves A as the item to post. TR requires
// the cost centre and TS does not, which lets the tests tell the two lines apart by their
// classifiers and by the balances they touch.
class ClassifierLinesTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    variable("MVTR:Ind_Indices", "1");
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR) VALUES "
         "('01', 'TR', 'Traslado entrada', '01', '11', 'DB'), ('01', 'TS', 'Traslado salida', '02', '21', 'CR')");
    // Ubicacion is a known type but no rule below requires it, so the item's U1 must be missing
    // from the posted lines.
    exec("INSERT INTO TRC (COMPANIA, INDICE, DESCRIPCION) VALUES ('01', 'Ccosto', 'Centro de costo'), "
         "('01', 'Subgrupo', 'Subgrupo'), ('01', 'Ubicacion', 'Ubicacion')");
    exec("INSERT INTO TRR (COMPANIA, BODEGA, TRANS, INDICE) VALUES ('01', '05', 'TR', 'Ccosto'), "
         "('01', '05', 'TR', 'Subgrupo'), ('01', '05', 'TS', 'Subgrupo')");
    exec("UPDATE PAFD SET UNDCIAL = 'UND', CCOSTO = 'C1', GRUPO = 'G1', SUBGRUPO = 'S1', UBICACION = 'U1' "
         "WHERE ARTICULO = 'A'");
    // With nothing to deliver, B should post no line; the checks below expect the lines of A
    // alone.
    exec("UPDATE PAFD SET Q_P_APROB_P = 0 WHERE ARTICULO = 'B'");
  }
};

TEST_P(ClassifierLinesTest, AnEntryAndAnExitLineFollowEachPostedLine) {
  // Posted from warehouse 06, the item delivered from there too.
  GLO::BODEGA.set("06");
  // Gives 06 its dispatch transaction, SD, and article A. The request belongs to 05, so 05 in the
  // header and the lines shows that the request's warehouse wins over both the posting and the
  // delivering one.
  exec("INSERT INTO VSS (BODEGA, TRANSDESPACHO, TRANSDEVOLUCION, IMPRIMIRCOMPROBANTE) VALUES ('06', 'SD', 'SR', "
       "'0')");
  exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES ('01', '06', 'A', 'Guantes', 'UND')");
  exec("UPDATE PAFD SET BODEGAENTREGA = '06' WHERE ARTICULO = 'A'");

  ASSERT_EQ(post(dispatch::kDispatch), PostingResult::Posted);
  // The lines go under 05, yet the global warehouse must come out of the run as it went in.
  EXPECT_EQ(GLO::BODEGA.get(), "06");
  EXPECT_EQ(values("SELECT COUNT(*), MIN(BODEGA), MAX(BODEGA) FROM MVI"), (std::vector<std::string>{"1", "05", "05"}));
  const std::string header = scalar("SELECT CNSMVI FROM MVI");
  struct Expected {
    const char* trans;
    std::vector<std::string> line;  // BODEGA, Q_MVMES, DB_CR, PRIORIDAD, UBICACION, CCOSTO, GRUPO, SUBGRUPO
  };
  const std::vector<Expected> expected{
      {"SD", {"05", "4", "CR", "20", "", "", "", ""}},
      {"TR", {"05", "4", "DB", "11", "", "C1", "G1", "S1"}},
      {"TS", {"05", "4", "CR", "21", "", "", "G1", "S1"}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.trans);
    EXPECT_EQ(values(std::string("SELECT BODEGA, Q_MVMES, DB_CR, PRIORIDAD, UBICACION, CCOSTO, GRUPO, SUBGRUPO "
                                 "FROM MVM WHERE TRANS = '") + e.trans + "'"),
              e.line);
    EXPECT_EQ(scalar(std::string("SELECT CNSMVI FROM MVM WHERE TRANS = '") + e.trans + "'"), header);
  }
  // The three lines share a header but each takes its own CNS.
  EXPECT_EQ(scalar("SELECT COUNT(DISTINCT CNS) FROM MVM WHERE TRANS IN ('SD', 'TR', 'TS')"), "3");
  EXPECT_LT(number("SELECT MAX(CNS) FROM MVM WHERE TRANS = 'TR'"), number("SELECT MIN(CNS) FROM MVM WHERE TRANS = 'TS'"))
      << "entry lines first";
  // Each line's own combination has its March balance.
  EXPECT_EQ(number("SELECT Q_INICIAL + EXIST FROM SAI WHERE ARTICULO = 'A' AND MES = '03' AND CCOSTO = '' AND "
                   "GRUPO = ''"),
            56);
  // The entry adds 4 to the balance with C1, and the exit takes 4 from the one with a blank cost
  // centre and G1. As TS drops C1, the two fall on different combinations and do not cancel out.
  EXPECT_EQ(number("SELECT Q_INICIAL + EXIST FROM SAI WHERE ARTICULO = 'A' AND MES = '03' AND CCOSTO = 'C1'"), 4);
  EXPECT_EQ(number("SELECT Q_INICIAL + EXIST FROM SAI WHERE ARTICULO = 'A' AND MES = '03' AND CCOSTO = '' AND "
                   "GRUPO = 'G1'"),
            -4);
}

TEST_P(ClassifierLinesTest, AMissingPassTransactionRollsTheRunBack) {
  exec("DELETE FROM TRA WHERE TRANS = 'TS'");
  // Taken after TS is deleted, so the comparison covers the run alone.
  const std::string before = snapshot();
  // TR is still defined, so the missing TS alone has to undo the whole dispatch, header included.
  EXPECT_EQ(post(dispatch::kDispatch), PostingResult::RolledBack);
  EXPECT_EQ(snapshot(), before);
  // The log line outlives the rollback; it is sought anywhere in the log, not just at the end.
  const std::vector<std::string> log = logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "ERROR TRANSACCIÓN TS NO DEFINIDA"), log.end());
}

VELT1_ON_BOTH_ENGINES(ClassifierLinesTest);

}  // namespace
}  // namespace velt1::test
