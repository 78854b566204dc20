// PAFD: exit request item, identified by its request (CNSPAF) and its item
// number ITEM_P; the origin columns (CNSPAFO, ITEM_PO, ARTICULOO) name the
// pending item it took over.
#pragma once

// Expands the caller's X once per column, in the order listed. The origin columns have the widths
// of CNSPAF, ITEM_P and ARTICULO, so the key and item of the pending row can be copied into them
// uncut; widen them together. ITEM_P is text of four characters, which ends plain numbering at
// 9999 and makes "10" sort before "2" unless the numbers are padded, whereas ITEM_F is an integer.
// UBICACION holds 20 characters here but 40 in PAFM, so a longer location from a load row does not
// fit.
#define VELT1_COLUMNS_PAFD(X)          \
  X(Text, CNSPAF, "", 40)              \
  X(Text, ITEM_P, "", 4)               \
  X(Text, ARTICULO, "", 16)            \
  X(Real, Q_P_SOLICITA, "", 0)         \
  X(Real, Q_P_APROB_T, "", 0)          \
  X(Real, Q_P_APROB_P, "", 0)          \
  X(Real, PRECIO, "", 0)               \
  X(Text, MONEDA, "", 3)               \
  X(Text, PER_TRA, "", 6)              \
  X(Date, F_TRANS, "", 0)              \
  X(Text, LOTENROINTERNO, "", 40)      \
  X(Text, NROINVENT, "", 40)           \
  X(Text, UNDCIAL, "", 4)              \
  X(Text, CCOSTO, "", 20)              \
  X(Text, PROYECTO, "", 20)            \
  X(Text, UBICACION, "", 20)           \
  X(Text, AREA, "", 20)                \
  X(Text, DPTO, "", 20)                \
  X(Text, SUCURSAL, "", 20)            \
  X(Text, SECCION, "", 20)             \
  X(Text, GRUPO, "", 20)               \
  X(Text, SUBGRUPO, "", 20)            \
  X(Text, BODEGAENTREGA, "", 2)        \
  X(Text, NROGUIA, "", 20)             \
  X(Text, ESTADO, "", 1)               \
  X(Text, CNSPAFO, "", 40)             \
  X(Text, ITEM_PO, "", 4)              \
  X(Text, ARTICULOO, "", 16)           \
  X(Text, INDESTRUC, "", 1)            \
  X(Text, PRODUCTO, "", 20)            \
  X(Text, NIVEL, "", 20)               \
  X(Text, DIVISION, "", 20)            \
  X(Text, SUBDIVISION, "", 20)         \
  X(Real, Q_P_APROB_D, "", 0)          \
  X(Text, CNSFACJ, "", 40)             \
  X(Int, ITEM_F, "", 0)                \
  X(Text, LISTAPRECIOS, "", 20)        \
  X(Text, MNJ_CONVENIO, "", 1)         \
  X(Text, CONVENIO, "", 20)            \
  X(Text, CPTCONVENIO, "", 30)         \
  X(Text, LOTE_SUMINISTRO, "", 40)     \
  X(Int, CNSEMPZ, "", 0)               \
  X(Text, UND, "", 4)                  \
  X(Text, CONVENIO_REF, "", 20)
