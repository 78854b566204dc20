// A small list of transaction headers and its update form, for the tests of
// the desktop: the list opens the form over itself, the form records a
// header of the current company, warehouse and period. Both are exported
// in the test program only, as "PRUEBA:LISTA" and "PRUEBA:REGISTRO".
#pragma once

#include <QString>

#include "components/qb40/globals.h"
#include "support/database_test.h"

namespace velt1::test {

inline const QString kSmallList = QStringLiteral("Lista de Prueba");
inline const QString kSmallForm = QStringLiteral("Registro de Prueba");

// The list, on this thread.
void smallList();
// The form; with no request it inserts.
void smallForm();

// Every table on a fresh database, and ana signed on to the company,
// warehouse and period the small screens work in.
class SmallScreensTest : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    GLO::USUARIO.set("ana");
    GLO::CIAUSR.set("EMP01");
    GLO::BODEGA.set("01");
    GLO::ANO.set("2024");
    GLO::MES.set("03");
  }
};

}  // namespace velt1::test
