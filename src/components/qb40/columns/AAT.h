// AAT: item groupings of a company (GLO:AGRUPACION holds one of their codes).
#pragma once

#define VELT1_COLUMNS_AAT(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, AGRUPACION, "", 4)      \
  X(Text, DESCRIPCION, "", 60)
