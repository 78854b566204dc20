// DTS: structure values of a classifier, common to all companies.
#pragma once

#define VELT1_COLUMNS_DTS(X)      \
  X(Text, INDICE, "", 20)         \
  X(Text, CODIGO, "", 20)         \
  X(Text, DESCRIPCION, "", 60)
