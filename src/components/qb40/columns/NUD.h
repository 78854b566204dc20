// NUD: the rights of a user (TIPO "U") or of a group (TIPO "G") for one
// procedure, or for every procedure when PROCESO is "*": the four rights
// bytes insert, change, delete and view only.
#pragma once

#define VELT1_COLUMNS_NUD(X)      \
  X(Text, TIPO, "", 1)            \
  X(Text, SUJETO, "", 30)         \
  X(Text, PROCESO, "", 25)        \
  X(Int, A_ADI, "", 0)            \
  X(Int, A_MOD, "", 0)            \
  X(Int, A_BOR, "", 0)            \
  X(Int, A_VERONLY, "", 0)
