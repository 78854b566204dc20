// UNI: warehouse units.
#pragma once

// Lists the columns of a unit code described per company and warehouse.
#define VELT1_COLUMNS_UNI(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, BODEGA, "", 2)          \
  X(Text, UND, "", 4)             \
  X(Text, DESCRIPCION, "", 30)
