// MVF: physical count row, one per item and structure combination of a count.
// The department classifier DPTO is the column DEPTO in SQL.
#pragma once

#define VELT1_COLUMNS_MVF(X)          \
  X(Text, CNSMVFP, "", 40)            \
  X(Text, CNSMVF, "", 40)             \
  X(Text, COMPANIA, "", 20)           \
  X(Text, BODEGA, "", 2)              \
  X(Text, ANO, "", 4)                 \
  X(Text, MES, "", 2)                 \
  X(Real, CNS, "", 0)                 \
  X(Text, ARTICULO, "", 16)           \
  X(Date, F_TRANS, "", 0)             \
  X(Real, COSTO_F, "", 0)             \
  X(Real, Q_F, "", 0)                 \
  X(Real, Q_F2, "", 0)                \
  X(Real, Q_F3, "", 0)                \
  X(Text, APLICADO, "", 1)            \
  X(Real, EXIST, "", 0)               \
  X(Real, DIFER, "", 0)               \
  X(Text, LOTENROINTERNO, "", 20)     \
  X(Text, CNSMVI, "", 16)             \
  X(Text, CNSMVM, "", 16)             \
  X(Text, UBICACION, "", 20)          \
  X(Text, AREA, "", 20)               \
  X(Text, DPTO, "DEPTO", 20)          \
  X(Text, GRUPO, "", 20)              \
  X(Text, SUBGRUPO, "", 20)           \
  X(Text, PROYECTO, "", 20)           \
  X(Text, SECCION, "", 20)            \
  X(Text, SUCURSAL, "", 20)           \
  X(Text, CCOSTO, "", 20)
