// LIP: price-list header. LISTA_PRECIOS is the list's code, the value that
// the price lines carry in RLP:LISTA_PRECIOS.
#pragma once

#define VELT1_COLUMNS_LIP(X)          \
  X(Int, CNSLIP, "", 0)               \
  X(Text, LISTA_PRECIOS, "", 20)      \
  X(Text, DESCRIPCION, "", 60)        \
  X(Text, TIPO_DEPENDENCIA, "", 10)
