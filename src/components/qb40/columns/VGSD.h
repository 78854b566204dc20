// VGSD: values of per-subject variables, one per subject, key (a third party,
// an item, …) and variable.
#pragma once

#define VELT1_COLUMNS_VGSD(X)     \
  X(Text, TEMA, "", 20)           \
  X(Text, IDVARIABLE, "", 40)     \
  X(Text, CLAVE, "", 40)          \
  X(Text, VALOR, "", 255)
