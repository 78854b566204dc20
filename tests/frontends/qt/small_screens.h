// A small list of transaction headers and its update form, for the tests of
// the desktop: the list opens the form over itself, the form records a
// header of the current company, warehouse and period. Both are exported
// in the test program only, as "PRUEBA:LISTA" and "PRUEBA:REGISTRO".
#pragma once

#include <QString>

namespace velt1::test {

inline const QString kSmallList = QStringLiteral("Lista de Prueba");
inline const QString kSmallForm = QStringLiteral("Registro de Prueba");

// The list, on this thread.
void smallList();
// The form; with no request it inserts.
void smallForm();

}  // namespace velt1::test
