// MVFP: physical count definition, one row per count number.
#pragma once

#define VELT1_COLUMNS_MVFP(X)     \
  X(Text, CNSMVFP, "", 40)        \
  X(Text, COMPANIA, "", 20)       \
  X(Text, BODEGA, "", 2)          \
  X(Text, ANO, "", 4)             \
  X(Text, MES, "", 2)             \
  X(Date, F_TRANS, "", 0)         \
  X(Text, TRANSAJDB, "", 2)       \
  X(Text, TRANSAJCR, "", 2)       \
  X(Text, USUARIO, "", 30)        \
  X(Date, FECHAPREP, "", 0)       \
  X(Date, FECHAAPL, "", 0)
