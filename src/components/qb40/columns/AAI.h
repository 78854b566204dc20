// AAI: the items of an item grouping.
#pragma once

#define VELT1_COLUMNS_AAI(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, AGRUPACION, "", 4)      \
  X(Text, BODEGA, "", 2)          \
  X(Text, ARTICULO, "", 16)
