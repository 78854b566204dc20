// WAD: additional-data records, ten attributes per record of a group; the
// group's PLT row names each CAMPO_n.
#pragma once

#define VELT1_COLUMNS_WAD(X)       \
  X(Text, GRUPO, "", 8)            \
  X(Text, CODIGO, "", 40)          \
  X(Text, CAMPO_1, "", 40)         \
  X(Text, CAMPO_2, "", 40)         \
  X(Text, CAMPO_3, "", 40)         \
  X(Text, CAMPO_4, "", 40)         \
  X(Text, CAMPO_5, "", 40)         \
  X(Text, CAMPO_6, "", 40)         \
  X(Text, CAMPO_7, "", 40)         \
  X(Text, CAMPO_8, "", 40)         \
  X(Text, CAMPO_9, "", 40)         \
  X(Text, CAMPO_10, "", 40)        \
  X(Text, OBSERVACIONES, "", 1000)
