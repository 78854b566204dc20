// UNC: commercial units of a warehouse unit. FACTOR is the number of
// warehouse units in one commercial unit.
#pragma once

#define VELT1_COLUMNS_UNC(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, BODEGA, "", 2)          \
  X(Text, UND, "", 4)             \
  X(Text, UNDCIAL, "", 4)         \
  X(Text, DESCRIPCION, "", 30)    \
  X(Real, FACTOR, "", 0)
