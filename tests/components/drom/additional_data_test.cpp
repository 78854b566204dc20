// Attributes of additional-data records by their group's labels, on both
// engines.
#include "interfaces/drom.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Both groups hold a record with code V1 and a label reading Placa, but on different fields:
// ETIQUETA_2 for VEHIC and ETIQUETA_1 for OTRO. A lookup that ignored the group would therefore
// answer the wrong text.
class AdditionalData : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    // The label stored as 'Placa  ' ends in two blanks, so finding it by "Placa" needs trailing
    // blanks disregarded on the stored side too.
    exec("INSERT INTO PLT (GRUPO, DESCRIPCION, ETIQUETA_1, ETIQUETA_2, ETIQUETA_8) "
         "VALUES ('VEHIC', 'Vehiculos', 'Conductor', 'Placa  ', 'Carga Maxima')");
    exec("INSERT INTO PLT (GRUPO, DESCRIPCION, ETIQUETA_1) VALUES ('OTRO', 'Otro grupo', 'Placa')");
    exec("INSERT INTO WAD (GRUPO, CODIGO, CAMPO_1, CAMPO_2, CAMPO_8) "
         "VALUES ('VEHIC', 'V1', '71234567', 'TKM-451', '8000')");
    exec("INSERT INTO WAD (GRUPO, CODIGO, CAMPO_1, CAMPO_2) VALUES ('OTRO', 'V1', 'del otro grupo', 'x')");
  }
};

TEST_P(AdditionalData, TheLabelOfTheGroupNamesTheField) {
  struct Case {
    const char* name;
    std::string group, code, attribute, value;
  };
  // The number of the label picks the field: ETIQUETA_8 leads to CAMPO_8, hence "8000". Whatever
  // is missing, be it record, label or group, answers an empty text, as a blank attribute does.
  const std::vector<Case> cases{
      {"label on CAMPO_2", "VEHIC", "V1", "Placa", "TKM-451"},
      {"asked in capitals", "VEHIC", "V1", "PLACA", "TKM-451"},
      {"asked with blanks", "VEHIC               ", "V1", "placa   ", "TKM-451"},
      {"label on CAMPO_8", "VEHIC", "V1", "Carga Maxima", "8000"},
      {"the other group's label", "OTRO", "V1", "Placa", "del otro grupo"},
      {"missing record", "VEHIC", "V9", "Placa", ""},
      {"missing label", "VEHIC", "V1", "Fletes", ""},
      {"missing group", "NADA", "V1", "Placa", ""},
      {"blank attribute", "VEHIC", "V1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drom::O_TRAEWAD(c.group, c.code, {}, {}, c.attribute), c.value);
  }
}

VELT1_ON_BOTH_ENGINES(AdditionalData);

}  // namespace
}  // namespace velt1::test
