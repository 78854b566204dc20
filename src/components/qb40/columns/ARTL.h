// ARTL: control batches of an item, named by their internal batch number.
#pragma once

#define VELT1_COLUMNS_ARTL(X)        \
  X(Text, COMPANIA, "", 20)          \
  X(Text, BODEGA, "", 2)             \
  X(Text, ARTICULO, "", 16)          \
  X(Text, LOTENROINTERNO, "", 40)    \
  X(Text, DESCRIPCION, "", 60)
