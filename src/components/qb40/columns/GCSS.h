// GCSS: the state of a consecutive-number series: the last number given and
// the highest number it may give (0 for no limit).
#pragma once

#define VELT1_COLUMNS_GCSS(X)     \
  X(Text, COMPANIA, "", 20)       \
  X(Text, PREFIJO, "", 20)        \
  X(Int, CONSECUTIVO, "", 0)      \
  X(Int, LIMITE, "", 0)
