// IPF: tax rates of a company, keyed by company and tax code (the code an
// item carries in ART:IVA); TASA is the rate in percent.
#pragma once

#define VELT1_COLUMNS_IPF(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, IVA, "", 16)            \
  X(Text, DESCRIPCION, "", 40)    \
  X(Real, TASA, "", 0)
