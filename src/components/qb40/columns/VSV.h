// VSV: system variables. TIPO is "Numerica" or "Alfanumerica"; VALOR holds the
// value as text.
#pragma once

#define VELT1_COLUMNS_VSV(X)      \
  X(Text, IDVARIABLE, "", 40)     \
  X(Text, DESCRIPCION, "", 60)    \
  X(Text, TIPO, "", 20)           \
  X(Text, VALOR, "", 255)
