// PLT: the groups of additional-data records; ETIQUETA_n is the attribute
// name of CAMPO_n in the group's WAD rows.
#pragma once

#define VELT1_COLUMNS_PLT(X)       \
  X(Text, GRUPO, "", 8)            \
  X(Text, DESCRIPCION, "", 40)     \
  X(Text, ETIQUETA_1, "", 40)      \
  X(Text, ETIQUETA_2, "", 40)      \
  X(Text, ETIQUETA_3, "", 40)      \
  X(Text, ETIQUETA_4, "", 40)      \
  X(Text, ETIQUETA_5, "", 40)      \
  X(Text, ETIQUETA_6, "", 40)      \
  X(Text, ETIQUETA_7, "", 40)      \
  X(Text, ETIQUETA_8, "", 40)      \
  X(Text, ETIQUETA_9, "", 40)      \
  X(Text, ETIQUETA_10, "", 40)
