// TRR: the classifiers (INDICE, a TRC code) that a transaction type requires
// on its lines, per company and warehouse.
#pragma once

#define VELT1_COLUMNS_TRR(X)     \
  X(Text, COMPANIA, "", 20)      \
  X(Text, BODEGA, "", 2)         \
  X(Text, TRANS, "", 2)          \
  X(Text, INDICE, "", 20)
