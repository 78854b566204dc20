// DTX: distribution-centre values of a classifier, per company.
#pragma once

#define VELT1_COLUMNS_DTX(X)      \
  X(Text, INDICE, "", 20)         \
  X(Text, CODIGO, "", 20)         \
  X(Text, COMPANIA, "", 20)       \
  X(Text, DESCRIPCION, "", 60)
