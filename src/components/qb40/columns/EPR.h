// EPR: companies: name, tax identification number and its check digit.
#pragma once

#define VELT1_COLUMNS_EPR(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, NOMBRE, "", 60)         \
  X(Text, NIT, "", 12)            \
  X(Text, DV, "", 1)              \
  X(Text, DIRECCION, "", 100)     \
  X(Text, TELEFONO, "", 30)
