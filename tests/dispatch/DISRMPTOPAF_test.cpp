// The group-break texts of a classified dispatch row on both engines: the
// field list, the joined values and the descriptions, the warehouse read for
// its description, the 255-character cut, and the break key that keeps
// values apart which run together alike.
#include "dispatch/DISRMPTOPAF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/classification_globals.h"
#include "dispatch/dispatch_criteria.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

namespace cla = GLO::classified;

// A test picks criteria with use(), fills the shared PAF and PAFD buffers, calls DISRMPTOPAF() and
// reads the texts it leaves in the cla globals. SetUp supplies the loaded criteria list and one
// warehouse row, 01.
class DISRMPTOPAFTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or fatal failure in the base SetUp does not stop this override by itself, so it has
    // to return before it touches the database.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '01', 'Bodega Central')");
    qb40::managers().BDG.open();
    dispatch::LlenarCriterios(cla::QCL);
    qb40::Buffers& b = qb40::buffers();
    // The buffers outlive a test, so the whole record is replaced before the few fields are set.
    b.PAF = qb40::PAFRecord{};
    b.PAF.PEDIDO = "00000100";
    b.PAF.F_PEDIDO = makeDate(2025, 3, 10);
    b.PAFD = qb40::PAFDRecord{};
    b.PAFD.BODEGAENTREGA = "01";
  }
  void TearDown() override {
    qb40::managers().BDG.close();
    SignedOnTest::TearDown();
  }

  // Gives the criterion with this label its priority, then accepts and re-sorts the list. Calls
  // add up, so a test may name criteria in any order. The label must match exactly: with no match
  // the loop leaves the last record in the buffer, and that one would take the priority.
  static void use(std::string_view label, int priority) {
    for (std::size_t p = 1; p <= cla::QCL.records(); ++p) {
      cla::QCL.get(p);
      if (cla::QCL.buffer().CLASIFICA == label) break;
    }
    cla::QCL.buffer().CNS = priority;
    dispatch::acceptCriterion(cla::QCL, dispatch::CriteriaFamily::Dispatch);
    dispatch::sortCriteria(cla::QCL, dispatch::CriteriaFamily::Dispatch);
  }
};

// The criteria are chosen out of order to show that the priority decides: the request (1) gives
// "00000100", the item (2) adds nothing, and the warehouse (3) adds "01".
TEST_P(DISRMPTOPAFTest, TheBreakFieldsValuesAndDescriptionsInPriorityOrder) {
  use("Bodega", 3);
  use("Nro Pedido", 1);
  use("Articulo", 2);
  dispatch::DISRMPTOPAF();
  EXPECT_EQ(cla::CAMRPMTO, "PAF:PEDIDO,Pafd:bodegaentrega");
  EXPECT_EQ(cla::RPMTO, "0000010001");
  EXPECT_EQ(cla::DESCPMTO, ",00000100,Bodega Central");
  EXPECT_EQ(cla::STRING99.str(), "Definida");

  // A delivering warehouse without its row adds only the comma.
  qb40::buffers().PAFD.BODEGAENTREGA = "07";
  // The second run replaces the texts of the first, so the joined value is again ten characters
  // long.
  dispatch::DISRMPTOPAF();
  EXPECT_EQ(cla::RPMTO, "0000010007");
  EXPECT_EQ(cla::DESCPMTO, ",00000100,");
}

TEST_P(DISRMPTOPAFTest, TheRequestDateBreaksOnItsDayNumberAndIsDescribedAsADate) {
  use("Fecha Pedido", 1);
  dispatch::DISRMPTOPAF();
  EXPECT_EQ(cla::CAMRPMTO, "PAF:F_PEDIDO");
  EXPECT_EQ(cla::RPMTO, std::to_string(makeDate(2025, 3, 10)));
  EXPECT_EQ(cla::DESCPMTO, ",10.03.2025");
}

TEST_P(DISRMPTOPAFTest, OnlyTheItemOrNothingGivesEmptyTexts) {
  // Priority 0 leaves no criterion chosen; priority 1 chooses the item alone, which gives no break
  // field.
  for (int item : {0, 1}) {
    SCOPED_TRACE(item);
    use("Articulo", item);
    dispatch::DISRMPTOPAF();
    EXPECT_EQ(cla::CAMRPMTO, "");
    EXPECT_EQ(cla::RPMTO, "");
    EXPECT_EQ(cla::DESCPMTO, "");
    EXPECT_EQ(cla::RPMTOKEY, "");
  }
}

TEST_P(DISRMPTOPAFTest, AllNineBreakCriteriaAtFullWidth) {
  exec("UPDATE BDG SET DESCRIPCION = '" + std::string(40, 'b') + "'");
  qb40::Buffers& b = qb40::buffers();
  const std::string wide(45, 'x');
  b.PAF.PEDIDO = std::string(16, '9');
  b.PAF.COD_PIDIO = wide;
  b.PAF.COD_ENTREGA = wide;
  b.PAF.NOM_ENTREGA = wide;
  b.PAF.NOMAFILIADO = wide;
  b.PAF.IDCONTRATANTE = wide;
  b.PAF.NOMMEDICO = wide;
  b.PAF.IDHABITACION = wide;
  int priority = 0;
  for (const char* label : {"Bodega", "Nro Pedido", "Fecha Pedido", "Solicitante", "Entregado a", "Paciente",
                            "Empresa", "Medico", "Nro de Navegacion"}) {
    use(label, ++priority);
  }
  dispatch::DISRMPTOPAF();
  // Every description at its column's width fills the text exactly.
  EXPECT_EQ(cla::DESCPMTO.size(), 255U);
  // One comma before each of the first three descriptions, 40 + 16 + 10 characters and the comma
  // of the fourth make 70. The last description, a comma and 20 characters, starts at 234 and ends
  // at 255.
  EXPECT_EQ(cla::DESCPMTO.substr(0, 70), "," + std::string(40, 'b') + "," + std::string(16, '9') + ",10.03.2025,");
  EXPECT_EQ(cla::DESCPMTO.substr(234), "," + std::string(20, 'x'));
}

// "90" + "0123" and "9" + "00123" both join to "900123", so only RPMTOKEY can tell the two groups
// apart.
TEST_P(DISRMPTOPAFTest, ValuesThatRunTogetherAlikeStillBreakApart) {
  use("Bodega", 1);
  use("Nro Pedido", 2);
  qb40::Buffers& b = qb40::buffers();
  b.PAFD.BODEGAENTREGA = "90";
  b.PAF.PEDIDO = "0123";
  dispatch::DISRMPTOPAF();
  const std::string first = cla::RPMTOKEY;
  EXPECT_EQ(cla::RPMTO, "900123");
  b.PAFD.BODEGAENTREGA = "9";
  b.PAF.PEDIDO = "00123";
  dispatch::DISRMPTOPAF();
  EXPECT_EQ(cla::RPMTO, "900123");
  EXPECT_NE(cla::RPMTOKEY, first);
}

// Row after row with the memo of a report run: the same texts and the same
// BDG buffer as the reads themselves give, a missing warehouse included; a
// later run reads the warehouses again.
TEST_P(DISRMPTOPAFTest, TheWarehouseMemoLeavesWhatTheReadsLeave) {
  exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '02', 'Bodega Norte')");
  use("Bodega", 1);
  qb40::Buffers& b = qb40::buffers();
  const auto rows = [&b] {
    std::vector<std::string> seen;
    for (const char* warehouse : {"01", "07", "02", "01", "07", "02"}) {
      b.PAFD.BODEGAENTREGA = warehouse;
      // Planted before each call so that a call which leaves the warehouse buffer untouched shows
      // up in the collected row.
      b.BDG.DESCRIPCION = "left over";
      dispatch::DISRMPTOPAF();
      seen.push_back(cla::RPMTO + "|" + cla::DESCPMTO + "|" + b.BDG.COMPANIA.str() + "|" + b.BDG.BODEGA.str() + "|" +
                     b.BDG.DESCRIPCION.str());
    }
    return seen;
  };
  const std::vector<std::string> read = rows();
  EXPECT_EQ(read[1], "07|,|||") << "a missing warehouse leaves an empty buffer";
  {
    dispatch::BreakWarehouseMemo memo;
    EXPECT_EQ(rows(), read);
  }
  exec("UPDATE BDG SET DESCRIPCION = 'Bodega Sur' WHERE BODEGA = '02'");
  // A new memo must not answer from the previous one, which had seen warehouse 02 as "Bodega
  // Norte".
  dispatch::BreakWarehouseMemo memo;
  b.PAFD.BODEGAENTREGA = "02";
  dispatch::DISRMPTOPAF();
  EXPECT_EQ(cla::DESCPMTO, ",Bodega Sur");
}

VELT1_ON_BOTH_ENGINES(DISRMPTOPAFTest);

}  // namespace
}  // namespace velt1::test
