// LIV: received batches: the supplier's batch number, dates, and the storage
// position as two classifier references (class and value): zone and location.
#pragma once

#define VELT1_COLUMNS_LIV(X)         \
  X(Text, COMPANIA, "", 20)          \
  X(Text, BODEGA, "", 2)             \
  X(Text, LOTENROINTERNO, "", 40)    \
  X(Text, NROLOTE, "", 20)           \
  X(Text, REFERENCIA, "", 20)        \
  X(Date, FECHARECIBO, "", 0)        \
  X(Date, FECHAVENCMTO, "", 0)       \
  X(Text, ZONA_INDICE, "", 20)       \
  X(Text, ZONA_CODIGO, "", 20)       \
  X(Text, UBIC_INDICE, "", 20)       \
  X(Text, UBIC_CODIGO, "", 20)
