// GCSP: prefixes of the consecutive-number series of a company ("MVM", "PAF",
// "CTZ", …).
#pragma once

#define VELT1_COLUMNS_GCSP(X)     \
  X(Text, COMPANIA, "", 20)       \
  X(Text, PREFIJO, "", 20)        \
  X(Text, DESCRIPCION, "", 60)
