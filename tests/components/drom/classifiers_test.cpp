// Classifier definitions read into the thread's DTR buffer, on both engines.
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

class Classifiers : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    exec("INSERT INTO DTR (INDICE, DESCRIPCION, INDCIA) VALUES ('ZONA', 'Zona de venta', 1)");
    exec("INSERT INTO DTR (INDICE, DESCRIPCION, INDCIA) VALUES ('COLOR', '', 0)");
  }
  qb40::Buffers& buf_ = qb40::buffers();
};

TEST_P(Classifiers, RowIsLeftInTheBufferWithItsValueSourceMark) {
  struct Case {
    const char* code;
    const char* answer;
    const char* indice;
    std::int32_t indcia;
  };
  const Case cases[] = {
      {"ZONA", "Zona de venta", "ZONA", 1},
      {"COLOR  ", "COLOR", "COLOR", 0},
      // A code without a row clears the buffer, so the mark of the previous
      // classifier cannot steer the caller.
      {"TALLA", "", "", 0},
      {"", "", "", 0},
  };
  for (const Case& c : cases) {
    buf_.DTR.INDICE = "ZONA";
    buf_.DTR.INDCIA = 7;
    EXPECT_EQ(drom::VERDTR(c.code, 0), c.answer) << c.code;
    EXPECT_EQ(buf_.DTR.INDICE, c.indice) << c.code;
    EXPECT_EQ(buf_.DTR.INDCIA, c.indcia) << c.code;
  }
}

VELT1_ON_BOTH_ENGINES(Classifiers);

}  // namespace
}  // namespace velt1::test
