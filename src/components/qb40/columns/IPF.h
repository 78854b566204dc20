// IPF: tax rates of a company by tax code (the item's ART:IVA). TASA is a
// percentage.
#pragma once

#define VELT1_COLUMNS_IPF(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, CODIGO, "", 16)         \
  X(Text, DESCRIPCION, "", 40)    \
  X(Real, TASA, "", 0)
