// NCP: pages printed per user, procedure and day, counted by the utility
// library as each report finishes.
#pragma once

#define VELT1_COLUMNS_NCP(X)      \
  X(Text, USUARIO, "", 30)        \
  X(Text, PROCESO, "", 25)        \
  X(Date, FECHA, "", 0)           \
  X(Int, PAGINAS, "", 0)
