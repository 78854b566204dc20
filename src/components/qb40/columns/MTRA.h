// MTRA: the transaction types enabled in a warehouse.
#pragma once

#define VELT1_COLUMNS_MTRA(X)     \
  X(Text, COMPANIA, "", 20)       \
  X(Text, BODEGA, "", 2)          \
  X(Text, TRANS, "", 2)
