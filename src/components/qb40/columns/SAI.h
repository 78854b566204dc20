// SAI: balance of an item per company, warehouse, period and combination of
// the eight balance classifiers (and the batch); derived from the lines.
#pragma once

// Expands the caller's X once per column, in the order listed. As a row stands for one combination
// of classifiers and batch, the stock of an item in a warehouse and period is the sum over its
// rows: two combinations with EXIST 5 and 7 make 12. A query that leaves out a classifier can
// therefore meet several rows. ANO and MES are text, so a period must be written the same way here
// as in the other tables to match. LOTENROINTERNO has the 40 characters of ARTL and LIV, while MVF
// keeps only 20.
#define VELT1_COLUMNS_SAI(X)            \
  X(Int, CNSSAI, "", 0)                 \
  X(Text, COMPANIA, "", 20)             \
  X(Text, BODEGA, "", 2)                \
  X(Text, ANO, "", 4)                   \
  X(Text, MES, "", 2)                   \
  X(Text, ARTICULO, "", 16)             \
  X(Text, GRUPOART, "", 20)             \
  X(Text, SUBGRUPOART, "", 20)          \
  X(Real, Q_INICIAL, "", 0)             \
  X(Real, EXIST, "", 0)                 \
  X(Real, Q_SAL_PEND, "", 0)            \
  X(Real, Q_VIA, "", 0)                 \
  X(Real, COSTO_I, "", 0)               \
  X(Real, COSTO, "", 0)                 \
  X(Real, AJUSTE_I, "", 0)              \
  X(Real, AJUSTE, "", 0)                \
  X(Text, SUC_CIA, "", 20)              \
  X(Text, AREA, "", 20)                 \
  X(Text, SECCION, "", 20)              \
  X(Text, UBICACION, "", 20)            \
  X(Text, DPTO, "", 20)                 \
  X(Text, OFICIO, "", 20)               \
  X(Text, NIVEL, "", 20)                \
  X(Text, CCOSTO, "", 20)               \
  X(Text, GRUPO, "", 20)                \
  X(Text, SUBGRUPO, "", 20)             \
  X(Text, LOTENROINTERNO, "", 40)       \
  X(Text, PRODUCTO, "", 20)             \
  X(Text, PROYECTO, "", 20)             \
  X(Text, DIVISION, "", 20)             \
  X(Text, SUBDIVISION, "", 20)          \
  X(Text, CONVENIO, "", 20)             \
  X(Text, CPTCONVENIO, "", 30)          \
  X(Int, CNSEMPZ, "", 0)                \
  X(Text, IDTERCERO, "", 20)            \
  X(Real, Q_FINAL, "", 0)               \
  X(Real, Q_FINALR, "", 0)              \
  X(Real, EXIST_R, "", 0)               \
  X(Real, Q_INICIALR, "", 0)            \
  X(Text, LIBRO, "", 16)                \
  X(Text, CARACTERISTICAS, "", 50)      \
  X(Text, DATOCARACTERISTICAS, "", 50)  \
  X(Text, ATRIBUTO, "", 50)             \
  X(Text, DATOATRIBUTO, "", 50)         \
  X(Int, CNSART, "", 0)                 \
  X(Text, CDGCIA, "", 20)
