// SAIL: balance of one control batch of an item per company, warehouse and
// period (the batch counterpart of SAI).
#pragma once

#define VELT1_COLUMNS_SAIL(X)        \
  X(Text, COMPANIA, "", 20)          \
  X(Text, BODEGA, "", 2)             \
  X(Text, ARTICULO, "", 16)          \
  X(Text, ANO, "", 4)                \
  X(Text, MES, "", 2)                \
  X(Text, LOTENROINTERNO, "", 40)    \
  X(Real, Q_INICIAL, "", 0)          \
  X(Real, EXIST, "", 0)              \
  X(Real, COSTO_I, "", 0)            \
  X(Real, COSTO, "", 0)
