// VGS: per-subject variable definitions (subject such as "Tercero" or
// "Articulos", variable, description, type and default).
#pragma once

#define VELT1_COLUMNS_VGS(X)      \
  X(Text, TEMA, "", 20)           \
  X(Text, IDVARIABLE, "", 40)     \
  X(Text, DESCRIPCION, "", 60)    \
  X(Text, TIPO, "", 20)           \
  X(Text, DEFECTO, "", 255)
