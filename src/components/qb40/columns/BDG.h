// BDG: warehouses of a company. TIPO_COSTO is the warehouse's cost type, which
// callers copy into GLO:TIPO_COSTO before the stock functions run.
#pragma once

#define VELT1_COLUMNS_BDG(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, BODEGA, "", 2)          \
  X(Text, DESCRIPCION, "", 40)    \
  X(Text, TIPO_COSTO, "", 1)      \
  X(Text, UBICACION, "", 40)
