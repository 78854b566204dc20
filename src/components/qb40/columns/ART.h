// ART: items per company and warehouse. TIPO "U" is a single item, "C" a
// composite one; INDLOTE not 0 means the item is managed by control batches
// (ARTL); Q_ESTIBA holds the warehouse units on a pallet as text.
#pragma once

#define VELT1_COLUMNS_ART(X)          \
  X(Int, CNSART, "", 0)               \
  X(Text, COMPANIA, "", 20)           \
  X(Text, BODEGA, "", 2)              \
  X(Text, ARTICULO, "", 16)           \
  X(Text, DESCRIPCION, "", 250)       \
  X(Text, PRESENTACION, "", 80)       \
  X(Text, UND, "", 4)                 \
  X(Text, Q_ESTIBA, "", 10)           \
  X(Text, GRUPOART, "", 20)           \
  X(Text, SUBGRUPOART, "", 20)        \
  X(Text, TIPO, "", 1)                \
  X(Int, INDLOTE, "", 0)              \
  X(Text, DESCALTERNA, "", 80)        \
  X(Text, IDALTERNA, "", 20)          \
  X(Text, SINONIMO, "", 20)           \
  X(Text, ESTANTE, "", 2)             \
  X(Text, MARCA, "", 15)              \
  X(Text, IVA, "", 16)                \
  X(Date, F_ULTTRANS, "", 0)          \
  X(Real, PESO_BRUTO, "", 0)          \
  X(Real, PESO_NETO, "", 0)           \
  X(Real, NIVEL_SUPERIOR, "", 0)      \
  X(Real, STOCK_MINIMO, "", 0)        \
  X(Real, PUNTO_REORDEN, "", 0)       \
  X(Text, TIPO_REPOSICION, "", 1)
