// TRA: transaction types of a company ("01" entry, "02" exit; DB_CR "DB" or
// "CR"), in the order of the work queue LQTRA that carries their row images.
#pragma once

#define VELT1_COLUMNS_TRA(X)       \
  X(Text, COMPANIA, "", 20)        \
  X(Text, TRANS, "", 2)            \
  X(Text, DESCRIPCION, "", 40)     \
  X(Text, TIPO, "", 2)             \
  X(Text, PRIORIDAD, "", 2)        \
  X(Text, AFEC_COSTO, "", 2)       \
  X(Text, DB_CR, "", 2)            \
  X(Text, IND_REF, "", 1)          \
  X(Text, IND_PRV, "", 1)          \
  X(Text, SOL_CANTIDAD, "", 1)     \
  X(Text, SOL_COSTO, "", 1)        \
  X(Text, IND_R_COSTO, "", 1)      \
  X(Text, TP_COSTO, "", 1)         \
  X(Text, IND_UNIDAD, "", 1)       \
  X(Text, CTL_EXIST, "", 1)        \
  X(Int, INDLOTE, "", 0)           \
  X(Text, INDPAGO, "", 1)          \
  X(Text, FORMAPAGO, "", 16)       \
  X(Text, FMTOTRAN, "", 8)         \
  X(Text, INDCNS, "", 1)           \
  X(Text, POLCONTABLE, "", 16)     \
  X(Text, IMPUTACION, "", 30)
