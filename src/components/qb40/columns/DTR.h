// DTR: classifier definitions. INDCIA not 0: the classifier's values are kept
// per company in DTX; 0: they are common to all companies, in DTS.
#pragma once

#define VELT1_COLUMNS_DTR(X)      \
  X(Text, INDICE, "", 20)         \
  X(Text, DESCRIPCION, "", 45)    \
  X(Int, INDCIA, "", 0)
