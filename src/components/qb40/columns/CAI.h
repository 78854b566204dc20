// CAI: inventory periods per company and warehouse, with their first and last
// day. A non-blank CERRADO (the text column after DESCRIPCION) closes the
// period to transaction entry.
#pragma once

#define VELT1_COLUMNS_CAI(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, BODEGA, "", 2)          \
  X(Text, ANO, "", 4)             \
  X(Text, MES, "", 2)             \
  X(Text, DESCRIPCION, "", 40)    \
  X(Text, CERRADO, "", 1)         \
  X(Date, F_INI, "", 0)           \
  X(Date, F_FIN, "", 0)
