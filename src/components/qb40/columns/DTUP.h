// DTUP: links from a parent classifier value to the child values it implies.
#pragma once

#define VELT1_COLUMNS_DTUP(X)     \
  X(Text, COMPANIA, "", 20)       \
  X(Text, INDICEPAPA, "", 20)     \
  X(Text, CODIGOPAPA, "", 20)     \
  X(Text, INDICEHIJO, "", 20)     \
  X(Text, CODIGOHIJO, "", 20)
