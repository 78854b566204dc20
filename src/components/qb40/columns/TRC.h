// TRC: classifier types of a company, in the order of the work queue LQTRC.
// INDJERARQUIA "1" marks a hierarchical classifier.
#pragma once

#define VELT1_COLUMNS_TRC(X)       \
  X(Text, COMPANIA, "", 20)        \
  X(Text, INDICE, "", 20)          \
  X(Text, DESCRIPCION, "", 45)     \
  X(Text, FORMACONCT, "", 10)      \
  X(Text, REEMPLAZA, "", 1)        \
  X(Text, INDJERARQUIA, "", 1)     \
  X(Text, AATRXDIMID, "", 30)      \
  X(Text, INDCIA, "", 1)
